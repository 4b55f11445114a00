/*
 * Makes calendars that allow exactly one entity type, with the source of the store's index for
 * that type, and hashes calendars by identifier alone.
 */
#include "eventkit/Calendar.h"

#include "EventStoreImpl.h"

#include <QHash>

namespace eventkit {

Calendar Calendar::calendarForEntityType(EntityType type, const EventStore& store) {
  Calendar calendar;
  calendar.allowedEntityTypes = {type == EntityType::event, type == EntityType::reminder};
  calendar.source = store.impl_->index(type).source();
  return calendar;
}

size_t qHash(const Calendar& calendar, size_t seed) { return qHash(calendar.calendarIdentifier, seed); }

} // namespace eventkit
