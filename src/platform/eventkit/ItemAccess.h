#pragma once
// The store's own access to what items keep private: identifiers, the file
// version read, and an event's occurrence.

#include "eventkit/Event.h"
#include "eventkit/Reminder.h"

namespace eventkit {

struct ItemAccess {
  static QString& uid(CalendarItem& item) { return item.uid_; }
  static QString& identifier(CalendarItem& item) { return item.identifier_; }
  static detail::FileVersion& version(CalendarItem& item) { return item.version_; }
  static const detail::FileVersion& version(const CalendarItem& item) { return item.version_; }
  static std::optional<foundation::Date>& creationDate(CalendarItem& item) { return item.creationDate_; }
  static std::optional<foundation::Date>& lastModifiedDate(CalendarItem& item) {
    return item.lastModifiedDate_;
  }

  static std::shared_ptr<Event> newEvent() { return std::shared_ptr<Event>(new Event); }
  static std::shared_ptr<Reminder> newReminder() { return std::shared_ptr<Reminder>(new Reminder); }
  static QString& timeZone(Event& event) { return event.timeZone_; }
  static std::optional<foundation::Date>& occurrence(Event& event) { return event.occurrence_; }
  static const std::optional<foundation::Date>& occurrence(const Event& event) { return event.occurrence_; }
  static bool& occurrenceAllDay(Event& event) { return event.occurrenceAllDay_; }
  static bool occurrenceAllDay(const Event& event) { return event.occurrenceAllDay_; }
  static bool& recurring(Event& event) { return event.recurring_; }
  static bool& detached(Event& event) { return event.detached_; }
};

} // namespace eventkit
