#pragma once
// What an event or reminder query asks for. Made by the EventStore's
// predicate functions; no calendars (std::nullopt) means all calendars of the kind.

#include "eventkit/Calendar.h"
#include "foundation/Date.h"

#include <optional>
#include <vector>

namespace eventkit {

class Predicate {
public:
  enum class Kind { eventsInWindow, reminders, incompleteReminders, completedReminders };

  Kind kind() const { return kind_; }
  const std::optional<std::vector<Calendar>>& calendars() const { return calendars_; }
  std::optional<foundation::Date> start() const { return start_; }
  std::optional<foundation::Date> end() const { return end_; }

private:
  friend class EventStore;
  Predicate(Kind kind, std::optional<foundation::Date> start, std::optional<foundation::Date> end,
            std::optional<std::vector<Calendar>> calendars)
      : kind_(kind), calendars_(std::move(calendars)), start_(start), end_(end) {}
  Kind kind_;
  std::optional<std::vector<Calendar>> calendars_;
  std::optional<foundation::Date> start_;
  std::optional<foundation::Date> end_;
};

} // namespace eventkit
