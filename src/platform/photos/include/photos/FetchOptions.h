#pragma once
// What a fetch selects and in which order.

#include "foundation/Date.h"

#include <optional>
#include <vector>

namespace photos {

// creationDate >= start AND creationDate < end (or <= end).
struct CreationDateRange {
  enum class End { excluded, included };
  foundation::Date start;
  foundation::Date end;
  End endIs = End::excluded;

  bool contains(foundation::Date date) const {
    return date >= start && (endIs == End::included ? date <= end : date < end);
  }
};

struct SortDescriptor {
  enum class Key { creationDate };
  Key key = Key::creationDate;
  bool ascending = true;
};

struct FetchOptions {
  std::optional<CreationDateRange> predicate;
  // Applied in order; without any, assets come oldest first.
  std::vector<SortDescriptor> sortDescriptors;
  int fetchLimit = 0; // 0: no limit
};

} // namespace photos
