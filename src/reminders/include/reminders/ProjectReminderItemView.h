#pragma once
// One incomplete task of a project's task list: the board's reminder row in
// a narrower frame, its date panel a popover on the title line, and a title
// commit that has the task list fetch again.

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

struct ProjectReminderItemView {
  using DatePreset = ::DatePreset; // the four day presets of rowPresets()

  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  std::shared_ptr<eventkit::EventStore> eventStore;
  ui::Binding<eventkit::ReminderPtr> reminder;
  ui::Binding<RemindersByList> reminders;
  ui::Binding<eventkit::Calendar> list;
  ui::Binding<bool> isTagOn;
  std::function<void()> fetchReminderLists;
  ui::Binding<bool> refreshList;
  ui::Binding<bool> refreshListSub;
  ui::Binding<bool> isLoadingAgain;

  std::shared_ptr<AuthorizationManager> authorizationManager = AuthorizationManager::shared();
  ReminderRowState state{};

  ReminderRow row() const;
  ui::Element body() const;
};
