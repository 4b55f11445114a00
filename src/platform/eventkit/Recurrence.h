#pragma once
// Expansion of a recurring event into its occurrences within a window: RRULE
// instances from the window's start (from DTSTART only for rules with a
// COUNT), RDATE instances, EXDATE instances left out, and overrides
// (RECURRENCE-ID components) standing in for the instance they name. One
// series gives one window at most `maximumOccurrencesPerWindow` instances,
// with one log line when more were left out; the expansions of the latest
// windows stay with the series, so an unchanged file is not expanded again.

#include "ItemRecord.h"

#include <optional>
#include <vector>

namespace eventkit {

inline constexpr size_t maximumOccurrencesPerWindow = 5000;

struct Occurrence {
  foundation::Date recurrenceId;
  foundation::Date start;
  foundation::Date end;
  bool allDay = false;
  const OccurrenceOverride* override = nullptr;
};

bool overlapsWindow(foundation::Date start, foundation::Date end, foundation::Date windowStart,
                    foundation::Date windowEnd);

// `path` names the series' file in the log line of a bounded window.
std::vector<Occurrence> occurrencesBetween(const ItemRecord& series, foundation::Date windowStart,
                                           foundation::Date windowEnd, const QString& path);
std::optional<Occurrence> occurrenceWithKey(const ItemRecord& series, const QString& key);

} // namespace eventkit
