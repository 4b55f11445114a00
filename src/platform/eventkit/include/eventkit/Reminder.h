#pragma once

#include "eventkit/CalendarItem.h"
#include "eventkit/DateComponents.h"

namespace eventkit {

class EventStore;

// A reminder (a VTODO). The due date is written as a floating date-time when
// the components have an hour, as a date otherwise.
class Reminder final : public CalendarItem {
public:
  static std::shared_ptr<Reminder> reminderWithEventStore(EventStore& store);

  std::optional<DateComponents> dueDateComponents;
  bool isCompleted = false;
  // Set to the time of the save that completes the reminder when left empty;
  // cleared by a save of an incomplete reminder.
  std::optional<foundation::Date> completionDate;

private:
  friend struct ItemAccess;
  Reminder() = default;
};

using ReminderPtr = std::shared_ptr<Reminder>;

} // namespace eventkit
