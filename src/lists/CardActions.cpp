/*
 * Deletes a diary entry through the authorization manager, and reads or completes a reminder in
 * the event store. Deletion answers later through a callback; the reminder functions answer at
 * once and share one lookup by identifier.
 */
#include "lists/CardActions.h"

#include "store/AuthorizationManager.h"

#include "foundation/Log.h"

using foundation::logLine;

// A false return means nothing was sent and `done` will not be called, so the caller must end its
// own waiting state.
bool deleteCardEntry(const QString& id, std::function<void(const foundation::Result<void>&)> done) {
  if (id.isEmpty()) {
    logLine("Entry does not have a valid ID for deletion.");
    return false;
  }
  AuthorizationManager::shared()->deleteEntry(id, [done = std::move(done)](foundation::Result<void> result) {
    if (!result) logLine("Error deleting entry: ", result.error().localizedDescription());
    done(result);
  });
  return true;
}

namespace {

eventkit::ReminderPtr reminderWithIdentifier(const eventkit::EventStore& store, const QString& id) {
  return std::dynamic_pointer_cast<eventkit::Reminder>(store.calendarItemWithIdentifier(id));
}

} // namespace

std::optional<ReminderState> reminderState(const eventkit::EventStore& store, const QString& id) {
  const eventkit::ReminderPtr reminder = reminderWithIdentifier(store, id);
  if (!reminder) return std::nullopt;
  std::optional<QString> listTitle;
  if (reminder->calendar) listTitle = reminder->calendar->title;
  return ReminderState{reminder->isCompleted, listTitle};
}

foundation::Result<bool> completeReminder(eventkit::EventStore& store, const QString& id) {
  const eventkit::ReminderPtr reminder = reminderWithIdentifier(store, id);
  // An identifier without a reminder gives a result holding false, not an error.
  if (!reminder) return false;
  reminder->isCompleted = true;
  const foundation::Result<void> saved = store.saveReminder(reminder, true);
  if (!saved) {
    logLine("Error saving reminder: ", saved.error().description());
    // Puts the flag back so the object in memory agrees with what was last saved.
    reminder->isCompleted = false;
    return saved.error();
  }
  return true;
}
