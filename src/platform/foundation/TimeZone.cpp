#include "foundation/TimeZone.h"

#include "IcuSupport.h"
#include "foundation/Calendar.h"

#include <cstdlib>
#include <mutex>

namespace foundation {

TimeZone::TimeZone(const QString& identifier)
    : impl_(std::make_shared<const Impl>(Impl{std::unique_ptr<const icu::TimeZone>(
          icu::TimeZone::createTimeZone(icusupport::toUnicode(identifier)))})) {}

TimeZone TimeZone::gmt() {
  static const TimeZone zone(QStringLiteral("GMT"));
  return zone;
}

TimeZone TimeZone::current() {
  if (auto preferences = ScopedCalendarPreferences::active()) return preferences->timeZone;
  // The host's zone is detected again only when TZ changes.
  static std::mutex mutex;
  static std::optional<QByteArray> detectedFor;
  static std::optional<TimeZone> detected;
  const char* variable = std::getenv("TZ");
  const QByteArray key = variable == nullptr ? QByteArray("\x01unset") : QByteArray(variable);
  std::lock_guard lock(mutex);
  if (!detected || detectedFor != key) {
    detected = TimeZone(std::make_shared<const Impl>(
        Impl{std::unique_ptr<const icu::TimeZone>(icu::TimeZone::detectHostTimeZone())}));
    detectedFor = key;
  }
  return *detected;
}

QString TimeZone::identifier() const {
  icu::UnicodeString id;
  impl_->zone->getID(id);
  return icusupport::fromUnicode(id);
}

int TimeZone::secondsFromGMT(Date date) const {
  int32_t raw = 0;
  int32_t dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  impl_->zone->getOffset(icusupport::toUDate(date), false, raw, dst, status);
  return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

} // namespace foundation
