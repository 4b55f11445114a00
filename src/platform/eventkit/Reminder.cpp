/*
 * Creates default-constructed reminders that the caller owns.
 */
#include "eventkit/Reminder.h"

namespace eventkit {

// The store is not consulted or kept.
std::shared_ptr<Reminder> Reminder::reminderWithEventStore(EventStore&) {
  return std::shared_ptr<Reminder>(new Reminder);
}

} // namespace eventkit
