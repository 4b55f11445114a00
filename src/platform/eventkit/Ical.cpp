#include "Ical.h"

#include "foundation/TimeZone.h"

#include <cmath>

namespace eventkit::ical {

ComponentPtr parse(const QByteArray& bytes) {
  return ComponentPtr(icalparser_parse_string(bytes.constData()));
}

QByteArray serialize(icalcomponent* component) {
  char* text = icalcomponent_as_ical_string_r(component);
  QByteArray bytes(text);
  icalmemory_free_buffer(text);
  return bytes;
}

QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

QByteArray tzidOf(icalproperty* property) {
  icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
  return parameter ? QByteArray(icalparameter_get_tzid(parameter)) : QByteArray();
}

QTimeZone userZone() {
  // Built once per thread and zone: QTimeZone construction reads the zone's rules.
  thread_local QString identifier;
  thread_local QTimeZone zone;
  const QString current = foundation::TimeZone::current().identifier();
  if (current != identifier || !zone.isValid()) {
    identifier = current;
    zone = QTimeZone(current.toUtf8());
    if (!zone.isValid()) zone = QTimeZone::systemTimeZone();
  }
  return zone;
}

QTimeZone Zones::systemZone(const QByteArray& tzid) {
  static const QByteArray libicalPrefix = "/freeassociation.sourceforge.net/";
  QByteArray name = tzid;
  if (name.startsWith(libicalPrefix)) name = name.mid(libicalPrefix.size());
  if (name.startsWith("Tzfile/")) name = name.mid(7);
  if (!QTimeZone::isTimeZoneIdAvailable(name)) return {};
  return QTimeZone(name);
}

icaltimezone* Zones::fileZone(const QByteArray& tzid) const {
  return vcalendar_ ? icalcomponent_get_timezone(vcalendar_, tzid.constData()) : nullptr;
}

namespace {

QDateTime localDateTime(icaltimetype time) {
  return QDateTime(QDate(time.year, time.month, time.day), QTime(time.hour, time.minute, time.second));
}

foundation::Date fromUnix(qint64 seconds) {
  return foundation::Date::since1970(static_cast<double>(seconds));
}

qint64 unixSeconds(foundation::Date date) {
  return static_cast<qint64>(std::floor(date.timeIntervalSince1970()));
}

} // namespace

foundation::Date Zones::toDate(icaltimetype time, const QByteArray& tzid) const {
  if (time.is_date) time.hour = time.minute = time.second = 0;
  if (icaltime_is_utc(time)) {
    QDateTime utc = localDateTime(time);
    utc.setTimeZone(QTimeZone::utc());
    return fromUnix(utc.toSecsSinceEpoch());
  }
  if (!tzid.isEmpty()) {
    if (icaltimezone* zone = fileZone(tzid)) return fromUnix(icaltime_as_timet_with_zone(time, zone));
    const QTimeZone zone = systemZone(tzid);
    if (zone.isValid()) {
      QDateTime zoned = localDateTime(time);
      zoned.setTimeZone(zone);
      return fromUnix(zoned.toSecsSinceEpoch());
    }
  }
  QDateTime local = localDateTime(time);
  local.setTimeZone(userZone());
  return fromUnix(local.toSecsSinceEpoch());
}

namespace {

icaltimetype fromQDateTime(const QDateTime& dateTime) {
  icaltimetype time = icaltime_null_time();
  time.year = dateTime.date().year();
  time.month = dateTime.date().month();
  time.day = dateTime.date().day();
  time.hour = dateTime.time().hour();
  time.minute = dateTime.time().minute();
  time.second = dateTime.time().second();
  return time;
}

} // namespace

icaltimetype Zones::fromDate(foundation::Date date, const QByteArray& tzid, bool utc) const {
  if (tzid.isEmpty())
    return utc ? utcTime(date) : fromQDateTime(QDateTime::fromSecsSinceEpoch(unixSeconds(date), userZone()));
  if (icaltimezone* zone = fileZone(tzid)) {
    icaltimetype time = icaltime_from_timet_with_zone(unixSeconds(date), 0, zone);
    time.zone = nullptr;
    return time;
  }
  const QTimeZone zone = systemZone(tzid);
  if (zone.isValid()) return fromQDateTime(QDateTime::fromSecsSinceEpoch(unixSeconds(date), zone));
  return utcTime(date);
}

icaltimetype utcTime(foundation::Date date) {
  return icaltime_from_timet_with_zone(unixSeconds(date), 0, icaltimezone_get_utc_timezone());
}

icaltimetype dateValue(QDate day) {
  icaltimetype time = icaltime_null_date();
  time.year = day.year();
  time.month = day.month();
  time.day = day.day();
  return time;
}

QDate localDay(foundation::Date date) {
  return QDateTime::fromSecsSinceEpoch(unixSeconds(date), userZone()).date();
}

foundation::Date startOfLocalDay(QDate day) {
  return fromUnix(day.startOfDay(userZone()).toSecsSinceEpoch());
}

} // namespace eventkit::ical
