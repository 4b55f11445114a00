#pragma once

#include "eventkit/CalendarItem.h"

namespace eventkit {

class EventStore;

// A calendar event (a VEVENT). An occurrence of a recurring event is its own
// Event whose identifier is the series' name and its RECURRENCE-ID,
// "NAME/RECURRENCE-ID"; the series itself is found by its name alone.
class Event final : public CalendarItem {
public:
  static std::shared_ptr<Event> eventWithEventStore(EventStore& store);

  foundation::Date startDate;
  foundation::Date endDate;
  bool allDay = false;

  // The IANA zone of DTSTART as read; empty for UTC or floating times. A save
  // keeps the form the file had; new events are written in UTC.
  const QString& timeZone() const { return timeZone_; }
  // The calendar item identifier for a single event or a series, and
  // "NAME/RECURRENCE-ID" for an occurrence, NAME being its series' (RECURRENCE-ID
  // in UTC, yyyyMMddTHHmmssZ, or yyyyMMdd when all-day).
  QString eventIdentifier() const;
  // The occurrence's original start, for an occurrence of a series.
  std::optional<foundation::Date> occurrenceDate() const { return occurrence_; }
  bool hasRecurrenceRules() const { return recurring_; }
  // An occurrence whose own data differs from the series (an override).
  bool isDetached() const { return detached_; }

private:
  friend struct ItemAccess;
  Event() = default;
  QString timeZone_;
  std::optional<foundation::Date> occurrence_;
  bool occurrenceAllDay_ = false;
  bool recurring_ = false;
  bool detached_ = false;
};

using EventPtr = std::shared_ptr<Event>;

} // namespace eventkit
