#pragma once
// One incomplete reminder of a column of the reminders board: its due-date
// line, completion circle and title editor, the focus bar while the title is
// edited, and a date panel (a sheet) with day presets, suggested times, a
// custom date and time and "Clear Date".

#include "reminders/DatePreset.h"
#include "reminders/ReminderListModel.h"
#include "reminders/ReminderRow.h"

#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "eventkit/Reminder.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>

struct ReminderItemView {
  using DatePreset = ::DatePreset; // the four day presets of rowPresets()

  ui::Binding<bool> showAddReminderPopover;
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  std::shared_ptr<eventkit::EventStore> eventStore;
  ui::Binding<eventkit::ReminderPtr> reminder;
  ui::Binding<RemindersByList> reminders;
  eventkit::Calendar list;
  ui::Binding<bool> isTagOn;
  std::function<void()> fetchReminderLists;
  ui::Binding<bool> refreshList;
  ui::Binding<bool> isLoadingAgain;

  std::shared_ptr<AuthorizationManager> authorizationManager = AuthorizationManager::shared();
  ReminderRowState state{};

  ReminderRow row() const;
  ui::Element body() const;
};
