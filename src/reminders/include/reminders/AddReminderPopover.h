#pragma once
// The form that adds one reminder from the reminders board: a title, the
// list it goes into, and a due date from day presets, suggested times, a
// calendar sheet or a time picker. "Done" saves it, tells the board and
// closes the form; a failed save shows why and keeps everything typed.

#include "reminders/DatePreset.h"

#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "foundation/Date.h"
#include "foundation/DateFormatter.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AddReminderPopover {
public:
  AddReminderPopover(std::vector<eventkit::Calendar> availableCalendars, const eventkit::Calendar& initialCalendar,
                     std::shared_ptr<eventkit::EventStore> eventStore, std::function<void()> completion,
                     ui::Binding<bool> showAddReminderPopover);

  ui::State<QString> title{};
  ui::State<foundation::Date> dueDate{foundation::Date::now()};
  std::vector<eventkit::Calendar> availableCalendars;
  std::shared_ptr<eventkit::EventStore> eventStore;
  std::function<void()> completion;
  ui::Binding<bool> showAddReminderPopover;

  ui::Element body() const;
  ui::Element datePickerContent() const;

  // The due-date operations.
  void setDefaultDateTime() const;
  void selectPresetDate(DatePreset preset) const;
  void selectSuggestedTime(const QString& time) const;
  void updateDatePreset() const;
  void updateSuggestedTime() const;
  void save() const;

private:
  // Sets the due date and brings both menus in line with it.
  void setDueDate(foundation::Date date) const;
  void report(const QString& line) const;
  ui::Element calendarSheet() const;

  ui::State<QString> selectedCalendarID;
  ui::State<bool> showDateSheet{false};
  ui::State<foundation::Date> tempDate{foundation::Date::now()};
  ui::State<DatePreset> selectedDatePreset{DatePreset::today};
  ui::State<std::optional<QString>> selectedSuggestedTime{};
  ui::State<QString> failure{};
  std::shared_ptr<const foundation::DateFormatter> dateFormatter;
};
