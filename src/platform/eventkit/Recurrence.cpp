#include "Recurrence.h"

#include "Ical.h"
#include "ItemFile.h"
#include "Statistics.h"

#include "foundation/Log.h"

#include <QSet>

#include <algorithm>

namespace eventkit {

// What the expansion needs of a series' file, read once per file version.
struct SeriesRules {
  ical::ComponentPtr root;
  icalcomponent* calendar = nullptr;
  icaltimetype dtstart = icaltime_null_time();
  QByteArray tzid;
  std::vector<icalrecurrencetype> rules; // their strings point into `root`
  std::vector<foundation::Date> rdates;
  QSet<QString> excluded; // occurrence keys
};

namespace {

using foundation::Date;

// A rule with a COUNT is walked from DTSTART; this many instances before the
// window end the walk as if the bound were hit.
constexpr int maximumInstancesBeforeWindow = 200000;
// The window expansions kept per series (a month and a year view, and a few others).
constexpr size_t expansionsKept = 4;
// Iteration starts this much before the window, so a local time that a
// daylight-saving change makes ambiguous is not missed.
constexpr double iterationMargin = 3600;

icalcomponent* masterOf(icalcomponent* vcalendar) {
  for (icalcomponent* c = icalcomponent_get_first_component(vcalendar, ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(vcalendar, ICAL_VEVENT_COMPONENT))
    if (!icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) return c;
  return nullptr;
}

std::shared_ptr<const SeriesRules> readRules(const QByteArray& text, bool allDay) {
  auto rules = std::make_shared<SeriesRules>();
  rules->root = ical::parse(text);
  if (!rules->root) return rules;
  rules->calendar = icalcomponent_isa(rules->root.get()) == ICAL_VCALENDAR_COMPONENT
                        ? rules->root.get()
                        : icalcomponent_get_first_component(rules->root.get(), ICAL_VCALENDAR_COMPONENT);
  icalcomponent* master = rules->calendar ? masterOf(rules->calendar) : nullptr;
  if (!master) return rules;
  const ical::Zones zones(rules->calendar);
  icalproperty* dtstart = icalcomponent_get_first_property(master, ICAL_DTSTART_PROPERTY);
  if (!dtstart) return rules;
  rules->dtstart = icalproperty_get_dtstart(dtstart);
  rules->tzid = ical::tzidOf(dtstart);
  for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY); p;
       p = icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY))
    rules->rules.push_back(icalproperty_get_rrule(p));
  for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
    const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
    const icaltimetype time = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
    if (ical::isReadable(time)) rules->rdates.push_back(zones.toDate(time, ical::tzidOf(p)));
  }
  for (icalproperty* p = icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;
       p = icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY))
    if (const icaltimetype time = icalproperty_get_exdate(p); ical::isReadable(time))
      rules->excluded.insert(occurrenceKey(zones.toDate(time, ical::tzidOf(p)), allDay));
  return rules;
}

const SeriesRules& rulesOf(const ItemRecord& record) {
  const Series& series = *record.series;
  std::call_once(series.rulesRead, [&] { series.rules = readRules(series.text, record.allDay); });
  return *series.rules;
}

// The local time in the series' own form at which iteration starts for `from`.
icaltimetype iterationStart(const SeriesRules& rules, const ical::Zones& zones, Date from) {
  if (rules.dtstart.is_date) return ical::dateValue(ical::localDay(from).addDays(-1));
  // The form DTSTART is read in: its zone where that resolves, else the user's.
  const QByteArray tzid = zones.resolves(rules.tzid) ? rules.tzid : QByteArray();
  return zones.fromDate(from.addingTimeInterval(-iterationMargin), tzid, icaltime_is_utc(rules.dtstart));
}

// libical's set_start loses the phase of hourly rules, so a sub-daily rule
// is walked from a point of its own grid of local times instead: one period
// before `start`, whose instance (always returned first) lies before the window.
std::optional<icaltimetype> gridPointBefore(icaltimetype start, const icalrecurrencetype& rule,
                                            icaltimetype dtstart) {
  const qint64 unit = rule.freq == ICAL_SECONDLY_RECURRENCE   ? 1
                      : rule.freq == ICAL_MINUTELY_RECURRENCE ? 60
                      : rule.freq == ICAL_HOURLY_RECURRENCE   ? 3600
                                                              : 0;
  if (unit == 0) return std::nullopt;
  const qint64 period = unit * std::max<qint64>(1, rule.interval);
  const auto localSeconds = [](icaltimetype time) {
    time.zone = nullptr;
    return static_cast<qint64>(icaltime_as_timet(time));
  };
  const qint64 origin = localSeconds(dtstart);
  const qint64 steps = (localSeconds(start) - origin) / period - 1;
  if (steps <= 0) return dtstart;
  icaltimetype point = icaltime_from_timet_with_zone(origin + steps * period, 0, nullptr);
  point.zone = dtstart.zone;
  return point;
}

// The instances of one rule in [from, to) appended to `starts`, up to one past the bound.
bool appendRuleInstances(const SeriesRules& rules, const icalrecurrencetype& rule, const ical::Zones& zones,
                         Date seriesStart, Date from, Date to, std::vector<Date>& starts) {
  const bool skipAhead = rule.count == 0 && from > seriesStart;
  const icaltimetype start = skipAhead ? iterationStart(rules, zones, from) : rules.dtstart;
  const std::optional<icaltimetype> gridPoint =
      skipAhead ? gridPointBefore(start, rule, rules.dtstart) : std::nullopt;
  icalrecur_iterator* iterator = icalrecur_iterator_new(rule, gridPoint.value_or(rules.dtstart));
  if (!iterator) return false;
  if (skipAhead && !gridPoint) icalrecur_iterator_set_start(iterator, start);
  bool bounded = false;
  int before = 0;
  while (true) {
    const icaltimetype next = icalrecur_iterator_next(iterator);
    if (icaltime_is_null_time(next)) break;
    const Date start = zones.toDate(next, rules.tzid);
    if (start >= to) break;
    if (start < from) {
      if (++before > maximumInstancesBeforeWindow) {
        bounded = true;
        break;
      }
      continue;
    }
    starts.push_back(start);
    if (starts.size() > maximumOccurrencesPerWindow) {
      bounded = true;
      break;
    }
  }
  icalrecur_iterator_free(iterator);
  return bounded;
}

Expansion expand(const ItemRecord& record, Date from, Date to) {
  ++counters().seriesExpansions;
  const SeriesRules& rules = rulesOf(record);
  Expansion expansion{from, to, {}, false};
  if (!rules.calendar) return expansion;
  const ical::Zones zones(rules.calendar);
  std::vector<Date>& starts = expansion.starts;
  if (record.start >= from && record.start < to) starts.push_back(record.start);
  for (const icalrecurrencetype& rule : rules.rules)
    expansion.bounded =
        appendRuleInstances(rules, rule, zones, record.start, from, to, starts) || expansion.bounded;
  for (Date rdate : rules.rdates)
    if (rdate >= from && rdate < to) starts.push_back(rdate);
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  if (!rules.excluded.isEmpty())
    std::erase_if(starts, [&](Date start) { return rules.excluded.contains(occurrenceKey(start, record.allDay)); });
  if (starts.size() > maximumOccurrencesPerWindow) {
    starts.resize(maximumOccurrencesPerWindow);
    expansion.bounded = true;
  }
  return expansion;
}

// The instance starts of [from, to): from a kept expansion that covers the
// range completely, else expanded now and kept.
std::vector<Date> instanceStarts(const ItemRecord& record, Date from, Date to, const QString& path) {
  const Series& series = *record.series;
  std::lock_guard lock(series.mutex);
  const auto covers = [&](const Expansion& e) {
    return (e.from == from && e.to == to) || (!e.bounded && e.from <= from && to <= e.to);
  };
  auto found = std::find_if(series.expansions.begin(), series.expansions.end(), covers);
  if (found == series.expansions.end()) {
    Expansion expansion = expand(record, from, to);
    if (expansion.bounded)
      foundation::logLine("Showing only the first ", static_cast<qulonglong>(maximumOccurrencesPerWindow),
                          " occurrences of a recurring event in this window: ", foundation::Private(path));
    series.expansions.push_front(std::move(expansion));
    if (series.expansions.size() > expansionsKept) series.expansions.pop_back();
    found = series.expansions.begin();
  }
  const auto first = std::lower_bound(found->starts.begin(), found->starts.end(), from);
  const auto last = std::lower_bound(first, found->starts.end(), to);
  return {first, last};
}

Occurrence fromOverride(const OccurrenceOverride& override) {
  return {override.recurrenceId, override.start, override.end, override.allDay, &override};
}

const OccurrenceOverride* overrideWithKey(const ItemRecord& record, const QString& key) {
  for (const auto& override : record.series->overrides)
    if (occurrenceKey(override.recurrenceId, record.allDay) == key) return &override;
  return nullptr;
}

bool isExcluded(const ItemRecord& record, const QString& key) { return rulesOf(record).excluded.contains(key); }

} // namespace

bool overlapsWindow(Date start, Date end, Date windowStart, Date windowEnd) {
  if (start >= windowEnd) return false;
  return end > windowStart || (end == start && start >= windowStart);
}

std::vector<Occurrence> occurrencesBetween(const ItemRecord& record, Date windowStart, Date windowEnd,
                                           const QString& path) {
  std::vector<Occurrence> occurrences;
  const double duration = record.end.timeIntervalSince(record.start);
  const bool anyOverride = !record.series->overrides.empty();
  for (Date start : instanceStarts(record, windowStart.addingTimeInterval(-duration), windowEnd, path)) {
    if (anyOverride && overrideWithKey(record, occurrenceKey(start, record.allDay))) continue;
    const Date end = start.addingTimeInterval(duration);
    if (overlapsWindow(start, end, windowStart, windowEnd))
      occurrences.push_back({start, start, end, record.allDay});
  }
  for (const auto& override : record.series->overrides) {
    if (isExcluded(record, occurrenceKey(override.recurrenceId, record.allDay))) continue;
    if (overlapsWindow(override.start, override.end, windowStart, windowEnd))
      occurrences.push_back(fromOverride(override));
  }
  return occurrences;
}

std::optional<Occurrence> occurrenceWithKey(const ItemRecord& record, const QString& key) {
  const auto recurrenceId = dateOfOccurrenceKey(key);
  if (!recurrenceId) return std::nullopt;
  if (isExcluded(record, key)) return std::nullopt;
  if (const auto* override = overrideWithKey(record, key)) return fromOverride(*override);
  // An all-day key names a local day, which a date in another zone may start
  // on either side of; a timed key names the second.
  const double around = record.allDay ? 86400 : 0;
  const Expansion expansion = expand(record, recurrenceId->addingTimeInterval(-around),
                                     recurrenceId->addingTimeInterval(around + 1));
  for (Date start : expansion.starts) {
    if (occurrenceKey(start, record.allDay) == key)
      return Occurrence{start, start, start.addingTimeInterval(record.end.timeIntervalSince(record.start)),
                        record.allDay};
  }
  return std::nullopt;
}

} // namespace eventkit
