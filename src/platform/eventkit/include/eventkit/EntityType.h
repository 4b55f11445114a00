#pragma once
// The two kinds of calendar items, and the kinds a calendar may hold.

namespace eventkit {

enum class EntityType { event, reminder };

struct EntityMask {
  bool event = false;
  bool reminder = false;
  bool contains(EntityType type) const { return type == EntityType::event ? event : reminder; }
  bool operator==(const EntityMask&) const = default;
};

// Which occurrences a save or removal of a recurring event touches: `thisEvent`
// the one occurrence (an override or an exception date), `futureEvents` the
// whole series when called on the series itself.
enum class Span { thisEvent, futureEvents };

} // namespace eventkit
