#pragma once
// The reminders board of the home screen: every reminder list as a column
// of its incomplete reminders, side by side in a strip that scrolls
// sideways, each with "Add" (the add-reminder form on that list) and a trash
// button that deletes the whole list after a confirmation. It polls the
// calendar database every 5 seconds while shown and opens the form on the
// "triggerNewReminder" notification.

#include "reminders/ReminderListModel.h"

#include "eventkit/Calendar.h"
#include "foundation/NotificationCenter.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <memory>
#include <optional>

struct ReminderListView {
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  ui::Binding<bool> showBottomRow;
  ui::Binding<bool> showBottomRowSum;
  ui::Binding<bool> showReminder;
  std::shared_ptr<AuthorizationManager> authorizationManager;
  ui::Binding<bool> refreshList;

  ui::State<std::optional<eventkit::Calendar>> selectedCalendarForAddReminder{};
  ui::State<bool> isTagOn{true};
  ui::StateObject<ReminderListModel> model{
      [] { return std::make_shared<ReminderListModel>(ReminderListModel::Kind::board); }};
  ui::State<bool> showConfirmationDialog{false};
  ui::State<bool> showAddReminderPopover{false};
  ui::State<std::optional<eventkit::Calendar>> currentListForDeletion{};
  ui::State<std::shared_ptr<foundation::NotificationCenter::Observer>> newReminderObserver{};

  ui::Element body() const;

  // "Add" in a column, and the notification: the form opens on a list still
  // among the lists, else on the first; without lists the sheet says so.
  void openAddSheet(const eventkit::Calendar& list) const;
  void openAddSheetOnRememberedList() const;

private:
  ui::Element remindersGridView() const;
  ui::Element reminderList(const eventkit::Calendar& list) const;
  ui::Element addSheet() const;
  void appear(const std::shared_ptr<ReminderListModel>& board) const;
  void disappear(const std::shared_ptr<ReminderListModel>& board) const;
};
