/*
 * Builds blank events and derives an event's identifier; an occurrence of a series adds a slash
 * and its key.
 */
#include "eventkit/Event.h"

#include "ItemFile.h"

namespace eventkit {

std::shared_ptr<Event> Event::eventWithEventStore(EventStore&) { return std::shared_ptr<Event>(new Event); }

QString Event::eventIdentifier() const {
  if (!occurrence_ || calendarItemIdentifier().isEmpty()) return calendarItemIdentifier();
  return calendarItemIdentifier() + '/' + occurrenceKey(*occurrence_, occurrenceAllDay_);
}

} // namespace eventkit
