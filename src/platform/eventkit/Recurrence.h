#pragma once
// Expansion of a recurring event into its occurrences within a window:
// RRULE and RDATE instances from DTSTART, EXDATE instances left out, and
// overrides (RECURRENCE-ID components) standing in for the instance they name.

#include "ItemRecord.h"

#include <optional>
#include <vector>

namespace eventkit {

struct Occurrence {
  foundation::Date recurrenceId;
  foundation::Date start;
  foundation::Date end;
  bool allDay = false;
  const OccurrenceOverride* override = nullptr;
};

bool overlapsWindow(foundation::Date start, foundation::Date end, foundation::Date windowStart,
                    foundation::Date windowEnd);

std::vector<Occurrence> occurrencesBetween(const ItemRecord& series, foundation::Date windowStart,
                                           foundation::Date windowEnd);
std::optional<Occurrence> occurrenceWithKey(const ItemRecord& series, const QString& key);

} // namespace eventkit
