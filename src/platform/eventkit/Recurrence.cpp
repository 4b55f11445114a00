#include "Recurrence.h"

#include "Ical.h"
#include "ItemFile.h"

#include <QSet>

#include <algorithm>

namespace eventkit {
namespace {

using foundation::Date;

// Guards against rules that never reach the window's end.
constexpr int maximumInstances = 200000;

struct Instances {
  std::vector<Date> starts;
  QSet<QString> excluded;
};

Instances instancesUntil(const ItemRecord& record, Date windowEnd) {
  const Series& series = *record.series;
  const ical::Zones zones(series.calendar);
  icalcomponent* master = series.master;
  icalproperty* dtstartProperty = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
  const icaltimetype dtstart = icalproperty_get_dtstart(dtstartProperty);
  const QByteArray tzid = ical::tzidOf(dtstartProperty);
  Instances instances;
  instances.starts.push_back(record.start);
  for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY); p;
       p = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
    icalrecur_iterator* iterator = icalrecur_iterator_new(icalproperty_get_rrule(p), dtstart);
    if (!iterator) continue;
    for (int n = 0; n < maximumInstances; ++n) {
      const icaltimetype next = icalrecur_iterator_next(iterator);
      if (icaltime_is_null_time(next)) break;
      const Date start = zones.toDate(next, tzid);
      if (start >= windowEnd) break;
      instances.starts.push_back(start);
    }
    icalrecur_iterator_free(iterator);
  }
  for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
    const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
    const icaltimetype time = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
    if (!icaltime_is_null_time(time)) instances.starts.push_back(zones.toDate(time, ical::tzidOf(p)));
  }
  for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY))
    instances.excluded.insert(
        occurrenceKey(zones.toDate(icalproperty_get_exdate(p), ical::tzidOf(p)), record.allDay));
  std::sort(instances.starts.begin(), instances.starts.end());
  instances.starts.erase(std::unique(instances.starts.begin(), instances.starts.end()),
                         instances.starts.end());
  return instances;
}

Occurrence fromOverride(const OccurrenceOverride& override) {
  return {override.recurrenceId, override.start, override.end, override.allDay, &override};
}

const OccurrenceOverride* overrideWithKey(const ItemRecord& record, const QString& key) {
  for (const auto& override : record.series->overrides)
    if (occurrenceKey(override.recurrenceId, record.allDay) == key) return &override;
  return nullptr;
}

} // namespace

bool overlapsWindow(Date start, Date end, Date windowStart, Date windowEnd) {
  if (start >= windowEnd) return false;
  return end > windowStart || (end == start && start >= windowStart);
}

std::vector<Occurrence> occurrencesBetween(const ItemRecord& record, Date windowStart, Date windowEnd) {
  std::vector<Occurrence> occurrences;
  const double duration = record.end.timeIntervalSince(record.start);
  const Instances instances = instancesUntil(record, windowEnd);
  for (Date start : instances.starts) {
    const QString key = occurrenceKey(start, record.allDay);
    if (instances.excluded.contains(key) || overrideWithKey(record, key)) continue;
    const Date end = start.addingTimeInterval(duration);
    if (overlapsWindow(start, end, windowStart, windowEnd))
      occurrences.push_back({start, start, end, record.allDay});
  }
  for (const auto& override : record.series->overrides) {
    if (instances.excluded.contains(occurrenceKey(override.recurrenceId, record.allDay))) continue;
    if (overlapsWindow(override.start, override.end, windowStart, windowEnd))
      occurrences.push_back(fromOverride(override));
  }
  return occurrences;
}

std::optional<Occurrence> occurrenceWithKey(const ItemRecord& record, const QString& key) {
  const auto recurrenceId = dateOfOccurrenceKey(key);
  if (!recurrenceId) return std::nullopt;
  const Instances instances = instancesUntil(record, recurrenceId->addingTimeInterval(1));
  if (instances.excluded.contains(key)) return std::nullopt;
  if (const auto* override = overrideWithKey(record, key)) return fromOverride(*override);
  for (Date start : instances.starts) {
    if (occurrenceKey(start, record.allDay) == key)
      return Occurrence{start, start, start.addingTimeInterval(record.end.timeIntervalSince(record.start)),
                        record.allDay};
  }
  return std::nullopt;
}

} // namespace eventkit
