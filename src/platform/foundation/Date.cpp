/*
 * Makes a default date the current clock's time, so an installed manual clock decides it, and
 * converts to and from Qt's date-times in milliseconds, rounding finer fractions on the way out.
 */
#include "foundation/Date.h"

#include "foundation/Clock.h"

#include <QHashFunctions>
#include <cmath>

namespace foundation {

Date::Date() : seconds_(Clock::current().now().seconds_) {}

Date Date::fromQDateTime(const QDateTime& dateTime) {
  return since1970(static_cast<TimeInterval>(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toQDateTime() const {
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(timeIntervalSince1970() * 1000.0)),
                                        Qt::UTC);
}

size_t qHash(Date date, size_t seed) { return ::qHash(date.timeIntervalSinceReferenceDate(), seed); }

} // namespace foundation
