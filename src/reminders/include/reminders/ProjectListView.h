#pragma once
// A project's task list: the reminder lists titled exactly with the
// project's path ("Garden", "Garden/Seeds", "Garden/Seeds/Tomatoes"), each
// a column of its incomplete tasks with "Add" below them, or, when no list
// has that title, a button that creates one. It polls the calendar
// database every 5 seconds while shown.
//
// Hosts pass the path as a binding: a project card passes a constant one,
// p, p + "/" + s or p + "/" + s + "/" + ss.

#include "reminders/ReminderListModel.h"

#include "eventkit/Calendar.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <memory>
#include <optional>
#include <vector>

struct ProjectListView {
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  ui::Binding<bool> isProjectListOn;
  ui::Binding<bool> showBottomRow;
  ui::Binding<bool> showBottomRowSum;
  std::shared_ptr<AuthorizationManager> authorizationManager;
  ui::Binding<QString> projectTitle;
  ui::Binding<bool> refreshList;
  ui::Binding<bool> refreshListSub;

  ui::State<bool> isButtonDisabled{false};
  ui::State<bool> isTagOn{true};
  ui::StateObject<ReminderListModel> model{[] { return std::make_shared<ReminderListModel>(ReminderListModel::Kind::taskList); }};

  ui::Element body() const;

  // The lists whose title is the path, in store order.
  static std::vector<eventkit::Calendar> matchingLists(const ReminderLists& lists, const QString& path);
  void createList() const;

private:
  ui::Element remindersGridView() const;
  ui::Element reminderList(const eventkit::Calendar& list) const;
};
