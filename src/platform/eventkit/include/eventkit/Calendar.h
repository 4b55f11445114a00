#pragma once
// A calendar (for events) or a reminder list (for reminders): on disk one
// collection folder with a `displayname` and a `color` file. A value: copies
// compare equal when they name the same collection.

#include "eventkit/EntityType.h"
#include "eventkit/Source.h"

#include <QColor>
#include <QString>

#include <compare>

namespace eventkit {

class EventStore;

struct Calendar {
  QString calendarIdentifier; // the collection folder's name; empty until saved
  QString title;
  QColor color;
  Source source;
  EntityMask allowedEntityTypes;
  bool allowsContentModifications = true;

  // A new, unsaved calendar for `type`; `saveCalendar` gives it a folder.
  static Calendar calendarForEntityType(EntityType type, const EventStore& store);

  bool operator==(const Calendar& other) const { return calendarIdentifier == other.calendarIdentifier; }
  std::strong_ordering operator<=>(const Calendar& other) const {
    return calendarIdentifier.compare(other.calendarIdentifier) <=> 0;
  }
};

size_t qHash(const Calendar& calendar, size_t seed = 0);

} // namespace eventkit

template <> struct std::hash<eventkit::Calendar> {
  size_t operator()(const eventkit::Calendar& calendar) const { return eventkit::qHash(calendar); }
};
