#pragma once
// What an entry card writes: deleting its entry and completing its reminder.
// Both cards run these.

#include "eventkit/EventStore.h"
#include "foundation/Error.h"

#include <QString>

#include <functional>
#include <optional>

// Asks the shared journal store to delete the entry `id`; `done` gets the
// store's answer on the main queue, a failure logged first as "Error deleting
// entry: " and its description. An empty `id` is logged and not sent: the
// result is false and `done` never runs.
bool deleteCardEntry(const QString& id, std::function<void(const foundation::Result<void>&)> done);

struct ReminderState {
  bool isCompleted = false;
  std::optional<QString> listTitle; // none when the reminder has no list
  bool operator==(const ReminderState&) const = default;
};
// The reminder with this identifier; none when there is none (or an event).
std::optional<ReminderState> reminderState(const eventkit::EventStore& store, const QString& id);

// Marks the reminder completed (never back to open: a card drawn before
// another change must not reopen it) and saves it with commit. True when it
// was saved, false when there is no such reminder; a refused save is logged
// as "Error saving reminder: " and the error, and the reminder stays open.
foundation::Result<bool> completeReminder(eventkit::EventStore& store, const QString& id);
