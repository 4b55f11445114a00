/*
 * Converts instants to calendar fields in a given zone and back. The fields keep neither seconds
 * nor the zone, so 14:05:37 comes back as 14:05:00, read in whatever `timeZone` the caller has
 * set.
 */
#include "eventkit/DateComponents.h"

#include <QDateTime>

namespace eventkit {

DateComponents DateComponents::fromDate(foundation::Date date, const QTimeZone& zone) {
  const QDateTime local = date.toQDateTime().toTimeZone(zone);
  DateComponents components;
  components.year = local.date().year();
  components.month = local.date().month();
  components.day = local.date().day();
  components.hour = local.time().hour();
  components.minute = local.time().minute();
  return components;
}

DateComponents DateComponents::dayOf(foundation::Date date, const QTimeZone& zone) {
  DateComponents components = fromDate(date, zone);
  components.hour.reset();
  components.minute.reset();
  return components;
}

// Needs year, month and day; missing time parts count as 0. Impossible values such as 30 February
// give nullopt. An empty or unknown `timeZone` leaves the system's local time.
std::optional<foundation::Date> DateComponents::date() const {
  if (!year || !month || !day) return std::nullopt;
  const QDate day(*year, *month, *this->day);
  if (!day.isValid()) return std::nullopt;
  const QTime time(hour.value_or(0), minute.value_or(0), second.value_or(0));
  if (!time.isValid()) return std::nullopt;
  QDateTime local(day, time);
  if (!timeZone.isEmpty()) {
    const QTimeZone zone(timeZone.toUtf8());
    if (zone.isValid()) local.setTimeZone(zone);
  }
  return foundation::Date::fromQDateTime(local);
}

} // namespace eventkit
