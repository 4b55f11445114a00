#pragma once
// A time zone by its IANA identifier ("Europe/Berlin", "America/New_York",
// "UTC"), with ICU's rules. An identifier ICU does not know gives a zone that
// behaves as GMT, named "Etc/Unknown".
// The user's time zone is the host's: TZ when set, else /etc/localtime (detected
// once, and again whenever TZ changes).

#include "foundation/Date.h"

#include <QString>

#include <memory>

namespace foundation {

class TimeZone {
public:
  explicit TimeZone(const QString& identifier);
  // The user's time zone, or the one a ScopedCalendarPreferences sets (see Calendar.h).
  static TimeZone current();
  static TimeZone gmt();

  QString identifier() const;
  // The zone's offset from GMT at `date`, daylight saving time included.
  int secondsFromGMT(Date date) const;
  bool operator==(const TimeZone& other) const { return identifier() == other.identifier(); }

  struct Impl; // the ICU zone; shared by copies, never changed
  const Impl& impl() const { return *impl_; }

private:
  explicit TimeZone(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

} // namespace foundation
