#pragma once

#include "eventkit/CalendarItem.h"
#include "foundation/DateComponents.h"

namespace eventkit {

class EventStore;

// A reminder (a VTODO). Its due date is floating calendar components, read in
// the user's calendar: written as a floating date-time (DUE:yyyyMMddTHHmmss)
// when they have an hour, as a date (DUE;VALUE=DATE) otherwise. A due date in
// a zone, as other programs may write, is read as the user's local components.
class Reminder final : public CalendarItem {
public:
  static std::shared_ptr<Reminder> reminderWithEventStore(EventStore& store);

  std::optional<foundation::DateComponents> dueDateComponents;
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
