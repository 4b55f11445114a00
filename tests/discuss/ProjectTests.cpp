#include "DiscussFixture.h"
#include "ReminderFolderFiles.h"

#include "eventkit/EventStore.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QFile>

namespace {

const QString homePrompt = "Summarize the following journal entries and reminders for the project 'Home'. Provide "
                           "insight into the project status and act as a guide to implementing the project, like a "
                           "project manager.";

using testsupport::addTodo;
using testsupport::remindersRoot;
using testsupport::writeFile;

class ProjectTest : public DiscussTest {
protected:
  void SetUp() override {
    // The lists are in the folder before any store looks at it, as a store
    // that finds the folder empty makes its default list there.
    testsupport::addReminderList("a-home", "Home");
    addTodo("a-home", {"fix-door", "Fix door", ";VALUE=DATE:20261220", "Hinges"});
    addTodo("a-home", {"done", "Done thing", {}, {}, true});
    testsupport::addReminderList("b-garden", "Home/Garden");
    addTodo("b-garden", {"plant", "Plant"});
    testsupport::addReminderList("c-reno", "Home Renovation");
    addTodo("c-reno", {"order", "Order tiles"});
    testsupport::addReminderList("d-nursing", "Nursing Home");
    addTodo("d-nursing", {"visit", "Visit"});
    DiscussTest::SetUp();
    setEntries({entryAt(december(17), "Paint walls\nOrvelProject: Home"),
                entryAt(december(16), "Tiles\nOrvelProject: Home Renovation"),
                entryAt(december(15), "Old plan\nOrvelProject: Shed\nOrvel Project Status: Archived"),
                entryAt(december(1), "Early sketch\nOrvelProject: Garage"),
                entryAt(december(14), "Unnamed\nOrvelProject: ")});
  }
  void TearDown() override { eventkit::EventStore::clearInjectedAuthorizationStatuses(); }

  void chooseProject(ui::TestHost& host, const QString& name, bool first = true) {
    if (first) {
      ASSERT_TRUE(host.tap("Projects"));
    }
    ASSERT_TRUE(host.tap(name));
    if (first) consent(host);
  }
};

TEST_F(ProjectTest, RowsNameEveryActiveProjectOnceByCodePointWhateverItsDate) {
  auto host = mount();
  ASSERT_TRUE(host->tap("Projects"));
  EXPECT_EQ(screen(*host).projectRows(), (QStringList{"", "Garage", "Home", "Home Renovation"}));
  EXPECT_NE(host->text("Garage"), nullptr);
  EXPECT_EQ(host->text("Shed"), nullptr) << "archived";
  EXPECT_NE(host->text("What project?"), nullptr);
}

TEST_F(ProjectTest, AProjectsPromptTakesItsEntriesThenTheOpenRemindersOfItsListsListByList) {
  auto host = mount();
  foundation::LogCapture log;
  chooseProject(*host, "Home");
  waitFor(*host, [&] { return services.chatRequests().size() == 1; });
  EXPECT_EQ(services.lastUserMessage(0), homePrompt +
                                             "\n\nPaint walls\nOrvelProject: Home"
                                             "\n\nReminder: Fix door - Due on December 20, 2026\nHinges"
                                             "\n\nReminder: Plant - Due on December 18, 2026\n"
                                             ": No log selected");
  EXPECT_TRUE(log.contains("Debug: Found 2 reminder lists matching project name"));
  EXPECT_TRUE(log.contains("Debug: Reminders updated with new data."));
  // Every list's identifier (the store's own default list among them), in order.
  const QStringList dictionary = log.lines().filter("Debug: Reminders dictionary updated - [");
  ASSERT_EQ(dictionary.size(), 1);
  EXPECT_TRUE(dictionary[0].endsWith("\"a-home\", \"b-garden\", \"c-reno\", \"d-nursing\"]"));
  EXPECT_TRUE(*screen(*host).isChatOpen);
}

TEST_F(ProjectTest, ARenamedReminderIsPickedUpAndAnUnreadableFileIsSkipped) {
  auto host = mount();
  chooseProject(*host, "Home");
  waitFor(*host, [&] { return services.chatRequests().size() == 1; });

  addTodo("a-home", {"fix-door", "Fix the front door", ";VALUE=DATE:20261220", "Hinges"});
  writeFile(remindersRoot() + "/a-home/broken.ics", "not a calendar");
  foundation::LogCapture log;
  screen(*host).openOnlyOneSection(1);
  host->settle();
  chooseProject(*host, "Home", false);
  waitFor(*host, [&] { return services.chatRequests().size() == 2; });
  EXPECT_TRUE(services.lastUserMessage(1).contains("\n\nReminder: Fix the front door - Due on December 20, 2026"));
  EXPECT_EQ(log.lines().filter("Skipping a calendar file").size(), 1);
}

TEST_F(ProjectTest, RefusedAccessComposesFromTheEntriesWithOrWithoutAnError) {
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::reminder,
                                                  eventkit::AuthorizationStatus::denied);
  auto host = mount();
  chooseProject(*host, "Home");
  waitFor(*host, [&] { return services.chatRequests().size() == 1; });
  EXPECT_EQ(services.lastUserMessage(0), homePrompt + "\n\nPaint walls\nOrvelProject: Home: No log selected");

  eventkit::EventStore::clearInjectedAuthorizationStatuses();
  QFile blocker(QDir::tempPath() + "/discuss-reminders-" + currentTestName());
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  foundation::ScopedSetting unusable("remindersFolder", blocker.fileName());
  foundation::LogCapture log;
  screen(*host).openOnlyOneSection(1);
  host->settle();
  chooseProject(*host, "Home", false);
  waitFor(*host, [&] { return services.chatRequests().size() == 2; });
  EXPECT_EQ(services.lastUserMessage(1), homePrompt + "\n\nPaint walls\nOrvelProject: Home: No log selected");
  EXPECT_EQ(log.lines().filter("Error requesting reminder access: ").size(), 1);
  blocker.remove();
}

TEST_F(ProjectTest, AProjectWithoutEntriesInThePeriodSendsItsRemindersOrNothing) {
  auto host = mount();
  chooseProject(*host, "Garage");
  clock.runUntil([] { return false; }, 0.3);
  host->settle();
  EXPECT_TRUE(services.chatRequests().isEmpty()) << "its entry is older than the week and it has no list";
  EXPECT_TRUE(*screen(*host).isChatOpen);

  testsupport::addReminderList("e-garage", "Garage");
  addTodo("e-garage", {"sweep", "Sweep"});
  screen(*host).openOnlyOneSection(1);
  host->settle();
  chooseProject(*host, "Garage", false);
  waitFor(*host, [&] { return services.chatRequests().size() == 1; });
  EXPECT_TRUE(services.lastUserMessage(0).endsWith("manager.\n\nReminder: Sweep - Due on December 18, 2026\n: No log "
                                                   "selected"));
}

} // namespace
