#include "ReminderFolders.h"

#include "BusyWorkers.h"
#include "ReadOnlyFolder.h"

#include "reminders/ReminderListModel.h"
#include "reminders/ReminderRow.h"

#include "foundation/MainQueue.h"
#include "foundation/Settings.h"

#include <QDir>

using eventkit::ReminderPtr;

namespace {

class ReminderListModelTest : public ReminderFolders {
protected:
  std::shared_ptr<ReminderListModel> make(ReminderListModel::Kind kind = ReminderListModel::Kind::board) {
    return std::make_shared<ReminderListModel>(kind, std::make_shared<AuthorizationManager>());
  }
  void fetch(ReminderListModel& model) {
    model.fetchReminderLists();
    clock.advance(model.kind() == ReminderListModel::Kind::taskList ? 1.0 : 0.0);
  }
  static QStringList titles(const ReminderListModel& model) {
    QStringList titles;
    for (const auto& list : model.reminderLists.get().calendars) titles << list.title;
    return titles;
  }
  static QStringList reminderTitles(const ReminderListModel& model, const QString& folder) {
    QStringList titles;
    const auto& byList = model.reminders.get();
    if (const auto entry = byList.find(folder); entry != byList.end())
      for (const ReminderPtr& reminder : entry->second) titles << reminder->title;
    return titles;
  }
};

} // namespace

TEST_F(ReminderListModelTest, AFetchSelectsEveryListInStoreOrderWithItsIncompleteReminders) {
  addList("b", QString("Work"));
  addList("a", QString("Home"));
  addTodo("a", "h1", "Water plants");
  addTodo("a", "h2", "Paid bills", {}, true);
  addTodo("b", "w1", "Send report");
  const auto model = make();
  fetch(*model);
  EXPECT_EQ(titles(*model), QStringList({"Home", "Work"}));
  EXPECT_EQ(model->selectedListIDs.get(), (std::set<QString>{"a", "b"}));
  EXPECT_EQ(reminderTitles(*model, "a"), QStringList({"Water plants"}));
  EXPECT_EQ(reminderTitles(*model, "b"), QStringList({"Send report"}));
  EXPECT_TRUE(model->hasFetchedLists.get());
}

TEST_F(ReminderListModelTest, APollReplacesAListsArrayOnlyWhenItsRemindersOrTheirOrderChanged) {
  addList("a", QString("Home"));
  addTodo("a", "h1", "First", {}, false, "20251201T000000Z");
  addTodo("a", "h2", "Second", {}, false, "20251202T000000Z");
  const auto model = make();
  fetch(*model);
  const auto stored = [&] { return model->reminders.get().at("a"); };
  const ReminderPtr first = stored().front();

  fetch(*model);
  EXPECT_EQ(stored().front(), first) << "an unchanged poll keeps the objects";
  addTodo("a", "h1", "First, renamed", ";VALUE=DATE:20260105", false, "20251201T000000Z");
  fetch(*model);
  EXPECT_EQ(reminderTitles(*model, "a"), QStringList({"First, renamed", "Second"}))
      << "a title or due date changed elsewhere replaces it";
  EXPECT_EQ(ReminderRow::dueDateOf(*stored().front()), berlin(2026, 1, 5));
  addTodo("a", "h1", "First, renamed", {}, false, "20251203T000000Z");
  fetch(*model);
  EXPECT_EQ(reminderTitles(*model, "a"), QStringList({"Second", "First, renamed"})) << "a swap replaces it";
  addTodo("a", "h2", "Second", {}, true, "20251202T000000Z");
  fetch(*model);
  EXPECT_EQ(reminderTitles(*model, "a"), QStringList({"First, renamed"})) << "one completed elsewhere goes";
}

TEST_F(ReminderListModelTest, APollAfterPollsThatFoundNothingChangedSeesAChangeInAnyList) {
  addList("a", QString("Home"));
  addList("b", QString("Work"));
  addTodo("a", "h1", "Water plants");
  addTodo("b", "w1", "Send report");
  const auto model = make();
  fetch(*model);
  fetch(*model);
  const ReminderPtr home = model->reminders.get().at("a").front();

  addTodo("b", "w1", "Send report", {}, true);
  fetch(*model);
  EXPECT_EQ(reminderTitles(*model, "b"), QStringList()) << "completed by a peer";
  EXPECT_EQ(model->reminders.get().at("a").front(), home);
  fetch(*model);
  addTodo("a", "h2", "Repot the fern", {}, false, "20251202T000000Z");
  fetch(*model);
  EXPECT_EQ(reminderTitles(*model, "a"), QStringList({"Water plants", "Repot the fern"}));
}

TEST_F(ReminderListModelTest, TheMergeKeepsEntriesNotFetchedAndTheLaterMergeWins) {
  addList("a", QString("Home"));
  addTodo("a", "h1", "First");
  addTodo("a", "h2", "Second", {}, false, "20251202T000000Z");
  const auto model = make();
  fetch(*model);
  const std::vector<ReminderPtr> both = model->reminders.get().at("a");
  const RemindersByList current{{"a", both}, {"gone", {both.front()}}};

  EXPECT_EQ(mergedReminders(current, {}), current) << "a nil result or a vanished list keeps its entries";
  const RemindersByList earlier = mergedReminders(current, {{"a", {both.back()}}});
  const RemindersByList later = mergedReminders(earlier, {{"a", both}});
  EXPECT_EQ(later.at("a"), both);
  EXPECT_EQ(later.at("gone"), current.at("gone"));
  EXPECT_EQ(mergedReminders(current, {{"new", {}}}).at("new"), std::vector<ReminderPtr>{});
}

TEST_F(ReminderListModelTest, ListFoldersWithoutANameOrColourAndDueDatesInAZoneAreRead) {
  addList("plain", std::nullopt, std::nullopt);
  addTodo("plain", "z1", "Call", ";TZID=America/New_York:20260105T093000");
  const auto model = make();
  fetch(*model);
  ASSERT_EQ(model->reminderLists.get().calendars.size(), 1u);
  ASSERT_EQ(reminderTitles(*model, "plain"), QStringList({"Call"}));
  EXPECT_EQ(ReminderRow::dueDateOf(*model->reminders.get().at("plain").front()), berlin(2026, 1, 5, 15, 30))
      << "09:30 in New York, in the user's local time";
}

TEST_F(ReminderListModelTest, RefusedAccessChangesNothing) {
  addList("a", QString("Home"));
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::reminder, eventkit::AuthorizationStatus::denied);
  const auto model = make();
  fetch(*model);
  EXPECT_TRUE(model->reminderLists.get().calendars.empty());
  EXPECT_TRUE(model->reminders.get().empty());
  EXPECT_TRUE(model->hasFetchedLists.get());
  EXPECT_TRUE(log.lines().filter("Error requesting reminder access").isEmpty());
}

TEST_F(ReminderListModelTest, TheTimerPollsEveryFiveSecondsUntilStoppedAndStoppingFetchesOnceMore) {
  addList("a", QString("Home"));
  const auto model = make(ReminderListModel::Kind::taskList);
  fetch(*model);
  model->startTimer();
  model->startTimer(); // a second start replaces the first timer
  addList("b", QString("Garden"));
  clock.advance(5.0);
  EXPECT_EQ(titles(*model), QStringList({"Home"})) << "a task list asks a second after the tick";
  clock.advance(1.0);
  EXPECT_EQ(titles(*model), QStringList({"Garden", "Home"}));

  addList("c", QString("Work"));
  model->stopTimer();
  EXPECT_FALSE(model->isTimerRunning());
  clock.advance(1.0);
  EXPECT_EQ(titles(*model), QStringList({"Garden", "Home", "Work"})) << "the last fetch";
  addList("d", QString("Zoo"));
  clock.advance(30.0);
  EXPECT_EQ(titles(*model).size(), 3);
}

TEST_F(ReminderListModelTest, DeletingAListRemovesItsFolderAndItsColumnAtOnce) {
  addList("a", QString("Home"));
  addList("b", QString("Work"));
  addTodo("a", "h1", "First");
  const auto model = make();
  fetch(*model);
  model->deleteList(model->reminderLists.get().calendars.front());
  EXPECT_EQ(model->selectedListIDs.get(), (std::set<QString>{"b"}));
  EXPECT_TRUE(log.contains("Reminder list and all its tasks have been deleted."));
  clock.runUntilIdle();
  EXPECT_FALSE(QDir(root() + "/a").exists());
  EXPECT_EQ(titles(*model), QStringList({"Work"}));
  EXPECT_EQ(reminderTitles(*model, "a"), QStringList({"First"})) << "its entry is kept";
}

TEST_F(ReminderListModelTest, ARefusedDeletionKeepsTheListAndSaysWhy) {
  addList("a", QString("Home"));
  const auto model = make();
  fetch(*model);
  const ReadOnlyFolder readOnly(root());
  if (!readOnly.works()) GTEST_SKIP() << "the file system ignores the read-only folder";
  model->deleteList(model->reminderLists.get().calendars.front());
  EXPECT_TRUE(model->failure.get().startsWith("Error deleting reminder list: "));
  EXPECT_TRUE(log.contains(model->failure.get()));
  EXPECT_EQ(model->selectedListIDs.get(), (std::set<QString>{"a"}));
  EXPECT_TRUE(QDir(root() + "/a").exists());
}

TEST_F(ReminderListModelTest, ANewProjectListGetsItsFirstTaskAndIsShownAtOnce) {
  addList("a", QString("Home"));
  const auto model = make(ReminderListModel::Kind::taskList);
  fetch(*model);
  const auto before = snapshot();
  model->createReminderList("Home/Garden");
  clock.runUntilIdle();
  EXPECT_EQ(titles(*model), QStringList({"Home", "Home/Garden"}));
  EXPECT_EQ(model->selectedListIDs.get().size(), 1u) << "selected at the next fetch";
  EXPECT_TRUE(log.contains("Initial reminder 'Type title' added to <private: 11 chars>"));
  const auto after = snapshot();
  ASSERT_EQ(after.size(), before.size() + 1);
  for (const auto& [path, bytes] : after) {
    if (before.count(path)) continue;
    EXPECT_EQ(todoCount(path), 1);
    EXPECT_TRUE(bytes.contains("SUMMARY:Enter title"));
    EXPECT_EQ(dueLine(path), QString());
  }
  fetch(*model);
  const QString created = model->reminderLists.get().calendars.back().calendarIdentifier;
  EXPECT_EQ(reminderTitles(*model, created), QStringList({"Enter title"}));
}

TEST_F(ReminderListModelTest, AnAddedTaskKeepsItsListBusyUntilTheFirstRefreshAfterTheSave) {
  addList("a", QString("Home"));
  const auto model = make(ReminderListModel::Kind::taskList);
  fetch(*model);
  const auto list = model->reminderLists.get().calendars.front();
  model->addNewReminder(list);
  EXPECT_TRUE(model->isLoadingAgain.get().at("a"));
  foundation::Background::waitForIdle();
  clock.runUntilIdle();
  EXPECT_TRUE(model->isLoadingAgain.get().at("a"));
  fetch(*model);
  EXPECT_FALSE(model->isLoadingAgain.get().at("a"));
  EXPECT_EQ(reminderTitles(*model, "a"), QStringList({"Enter title"}));

  const ReadOnlyFolder readOnly(root() + "/a");
  if (!readOnly.works()) GTEST_SKIP() << "the file system ignores the read-only folder";
  model->addNewReminder(list);
  foundation::Background::waitForIdle();
  clock.runUntilIdle();
  EXPECT_FALSE(model->isLoadingAgain.get().at("a")) << "a failed add ends at once";
  EXPECT_TRUE(model->failure.get().startsWith("Error adding new reminder: "));
}

TEST_F(ReminderListModelTest, AddingToAListTheSharedStoreDoesNotKnowSavesNothing) {
  addList("a", QString("Home"));
  const auto model = make(ReminderListModel::Kind::taskList);
  fetch(*model);
  eventkit::Calendar unknown = model->reminderLists.get().calendars.front();
  unknown.calendarIdentifier = "missing";
  const auto before = snapshot();
  model->addNewReminder(unknown);
  EXPECT_EQ(model->failure.get(), "Error: Unable to find calendar with identifier: missing");
  EXPECT_FALSE(model->isLoadingAgain.get().at("missing"));
  foundation::Background::waitForIdle();
  clock.runUntilIdle();
  EXPECT_EQ(snapshot(), before);
}

// The task is saved in the journal store the add was made with, though the
// view hands the model another one before the worker runs.
TEST_F(ReminderListModelTest, AnAddedTaskIsSavedInTheStoreOfTheAddItself) {
  addList("a", QString("Home"));
  const auto model = make(ReminderListModel::Kind::taskList);
  fetch(*model);
  const auto list = model->reminderLists.get().calendars.front();
  const QString elsewhere = root() + "-elsewhere";
  {
    testsupport::BusyWorkers busy;
    model->addNewReminder(list);
    foundation::ScopedSetting otherRoot(QStringLiteral("remindersFolder"), elsewhere);
    model->useAuthorizationManager(std::make_shared<AuthorizationManager>());
  }
  clock.runUntilIdle();
  EXPECT_TRUE(model->failure.get().isEmpty()) << model->failure.get().toStdString();
  QStringList saved;
  for (const auto& [path, bytes] : snapshot())
    if (bytes.contains("SUMMARY:Enter title")) saved << path.section('/', -2, -2);
  EXPECT_EQ(saved, QStringList{"a"});
  EXPECT_TRUE(QDir(elsewhere).entryList({"*.ics"}, QDir::Files).isEmpty());
}
