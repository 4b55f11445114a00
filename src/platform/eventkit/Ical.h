#pragma once
// Small RAII and conversion helpers over libical.

#include "foundation/Date.h"

#include <libical/ical.h>

#include <QByteArray>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

namespace eventkit::ical {

struct ComponentDeleter {
  void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentDeleter>;
using SharedComponent = std::shared_ptr<icalcomponent>;

ComponentPtr parse(const QByteArray& bytes);
QByteArray serialize(icalcomponent* component);

QString text(const char* utf8);
// Whether a date or date-time names a real day and time of day; libical reads
// 20261345T256161Z without complaint.
bool isReadable(icaltimetype time);
// The TZID parameter of a property; empty when it has none.
QByteArray tzidOf(icalproperty* property);

// Converts between instants and the local times a calendar file holds. A TZID
// naming a zone the system knows uses the system's rules, which peers share;
// the file's own VTIMEZONE serves only for a TZID the system does not know
// (peers often write one that holds just the transitions around DTSTART).
// Floating times are read in the user's zone.
class Zones {
public:
  explicit Zones(icalcomponent* vcalendar) : vcalendar_(vcalendar) {}

  foundation::Date toDate(icaltimetype time, const QByteArray& tzid) const;
  // The local time of `date` in the zone `tzid` (UTC when empty and `utc`,
  // floating local time when empty and not `utc`).
  icaltimetype fromDate(foundation::Date date, const QByteArray& tzid, bool utc) const;
  // Whether `tzid` names a zone of the file or of the system.
  bool resolves(const QByteArray& tzid) const { return fileZone(tzid) || systemZone(tzid).isValid(); }
  // The system's zone named by `tzid` (IANA, also an older name or one written
  // with libical's prefix); invalid when the system knows no such zone.
  static QTimeZone systemZone(const QByteArray& tzid);

private:
  icaltimezone* fileZone(const QByteArray& tzid) const;
  icalcomponent* vcalendar_;
};

// The user's time zone (foundation's TimeZone::current()), for floating times and days.
QTimeZone userZone();
icaltimetype utcTime(foundation::Date date);
icaltimetype dateValue(QDate day);
QDate localDay(foundation::Date date);
foundation::Date startOfLocalDay(QDate day);

} // namespace eventkit::ical
