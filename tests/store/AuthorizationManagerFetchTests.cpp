#include "JournalStoreFixture.h"

#include "BusyWorkers.h"
#include "TestEnvironment.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "uikit/UIColor.h"

#include <QDirIterator>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;

namespace {

using FetchTest = JournalStoreFixture;

TEST_F(FetchTest, WithoutAPublishedGrantFetchesFailAtOnce) {
  // Access is there, but no check has run on this store yet.
  std::optional<foundation::Error> error;
  manager->fetchEventsAndRemindersYear(
      [&](foundation::Result<AuthorizationManager::Entries> result) { error = result.error(); });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, (foundation::Error{"AuthorizationManagerError", 0, "Calendar access not granted."}));

  foundation::LogCapture log;
  bool called = false;
  manager->fetchEntriesAndUpdate([&] { called = true; });
  clock.runUntilIdle();
  EXPECT_FALSE(called);
  EXPECT_EQ(log.lines(), QStringList{"Calendar access not granted."});

  manager->fetchAllCalendarsAndSelect([&](auto result) { EXPECT_FALSE(result.ok()); });
}

TEST_F(FetchTest, TheYearWindowReachesFurtherBackThanTheMonth) {
  grantAccess();
  addEvent("Forty days ago", foundation::Date::now().addingTimeInterval(-40 * 86400), 3600);
  addEvent("Yesterday", foundation::Date::now().addingTimeInterval(-86400), 3600, "Notes");
  addEvent("Two years ago", foundation::Date::now().addingTimeInterval(-730 * 86400), 3600);
  addReminder("In three years", foundation::Date::now().addingTimeInterval(3 * 365 * 86400));
  addReminder("Undated", std::nullopt);

  const auto month = fetchMonth();
  ASSERT_TRUE(month.ok());
  EXPECT_EQ(titles(month.value()), (QStringList{"Yesterday", "In three years"}));
  EXPECT_EQ(manager->entries.get(), month.value());

  const auto year = fetchYear();
  ASSERT_TRUE(year.ok());
  EXPECT_EQ(titles(year.value()), (QStringList{"Forty days ago", "Yesterday", "In three years"}));
  EXPECT_EQ(manager->entries.get(), year.value());
}

TEST_F(FetchTest, EntriesCarryTheItemsFieldsEventsFirst) {
  grantAccess();
  const auto reminder = addReminder("Call", berlin(2025, 12, 1, 9, 30), false, "Ring Ada");
  const auto event = addEvent("Walk", berlin(2025, 12, 31, 17), 1800);
  const auto year = fetchYear();
  ASSERT_TRUE(year.ok());
  ASSERT_EQ(year.value().size(), 2u);

  const DiaryEntry& walk = year.value()[0];
  EXPECT_EQ(walk.id, event->eventIdentifier());
  EXPECT_EQ(walk.eventType, EntryType::event);
  EXPECT_EQ(walk.date, berlin(2025, 12, 31, 17));
  EXPECT_EQ(walk.eventEndDate, berlin(2025, 12, 31, 17, 30));
  EXPECT_EQ(walk.text, ""); // no notes
  EXPECT_EQ(walk.associatedColor, writer.defaultCalendarForNewEvents()->color);
  ASSERT_TRUE(walk.calendarEvent);
  EXPECT_EQ(walk.calendarEvent->eventIdentifier(), event->eventIdentifier());

  const DiaryEntry& call = year.value()[1];
  EXPECT_EQ(call.id, reminder->calendarItemIdentifier());
  EXPECT_EQ(call.eventType, EntryType::reminder);
  EXPECT_EQ(call.date, berlin(2025, 12, 1, 9, 30));
  EXPECT_EQ(call.text, "Ring Ada");
  EXPECT_FALSE(call.eventEndDate || call.calendarEvent);
  EXPECT_TRUE(call.isOverdue);
}

TEST_F(FetchTest, AReminderIsOverdueOnlyWhenItsDueTimeHasPassedUndone) {
  struct Case {
    const char* title;
    foundation::TimeInterval dueFromNow;
    bool completed;
    bool overdue;
  };
  const Case cases[] = {
      {"a minute ago", -60, false, true},
      {"done a minute ago", -60, true, false},
      {"now", 0, false, false},
      {"in a minute", 60, false, false},
  };
  grantAccess();
  for (const Case& c : cases)
    addReminder(c.title, foundation::Date::now().addingTimeInterval(c.dueFromNow), c.completed);
  const auto year = fetchYear();
  ASSERT_TRUE(year.ok());
  ASSERT_EQ(year.value().size(), std::size(cases));
  for (const DiaryEntry& entry : year.value()) {
    const Case& c = *std::find_if(std::begin(cases), std::end(cases),
                                  [&](const Case& c) { return entry.eventName == c.title; });
    EXPECT_EQ(entry.isOverdue, c.overdue) << c.title;
  }
}

TEST_F(FetchTest, ARefusedReminderQueryStillPublishesTheEvents) {
  grantAccess();
  addEvent("Walk", berlin(2025, 12, 31, 17), 1800);
  addReminder("Call", berlin(2025, 12, 1, 9, 30));
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::denied);

  const auto year = fetchYear();
  ASSERT_TRUE(year.ok());
  EXPECT_EQ(titles(year.value()), QStringList{"Walk"});
  EXPECT_EQ(titles(manager->entries.get()), QStringList{"Walk"});
}

TEST_F(FetchTest, CalendarColoursAreCachedForEventsOnly) {
  grantAccess();
  const auto event = addEvent("Walk", berlin(2025, 12, 31, 17), 1800);
  const auto reminder = addReminder("Call", berlin(2025, 12, 1, 9, 30));
  EXPECT_EQ(manager->getAssociatedColor(event->eventIdentifier()),
            writer.defaultCalendarForNewEvents()->color);
  EXPECT_EQ(manager->getAssociatedColor(reminder->calendarItemIdentifier()), uikit::UIColor::gray());
  EXPECT_EQ(manager->getAssociatedColor("no-such-event"), uikit::UIColor::gray());

  std::vector<eventkit::Calendar> calendars;
  manager->fetchAllCalendarsAndSelect([&](auto result) { calendars = result.value(); });
  EXPECT_EQ(calendars, writer.calendarsForEntityType(EntityType::event));
}

// A journal store made where access is granted begins reading the calendar
// store on a worker as it is made; the first fetch answers from that read,
// with every change made to the files since.
class ReadAheadTest : public FetchTest {
protected:
  ReadAheadTest() {
    eventkit::EventStore store; // its roots' in-memory indexes go with it
    for (const auto& [title, start] :
         {std::pair{"Walk", berlin(2025, 12, 31, 9)}, std::pair{"Swim", berlin(2026, 1, 2, 9)}}) {
      auto event = eventkit::Event::eventWithEventStore(store);
      event->calendar = store.defaultCalendarForNewEvents();
      event->title = title;
      event->startDate = start;
      event->endDate = start.addingTimeInterval(3600);
      EXPECT_TRUE(store.saveEvent(event, eventkit::Span::thisEvent, true).ok());
    }
    auto reminder = eventkit::Reminder::reminderWithEventStore(store);
    reminder->calendar = store.defaultCalendarForNewReminders();
    reminder->title = "Seeds";
    reminder->dueDateComponents = foundation::DateComponents{2026, 1, 5, 9, 0, 0};
    EXPECT_TRUE(store.saveReminder(reminder, true).ok());
  }
  // Renames the item titled `from` in its file, as another program would.
  void retitle(const QString& from, const QString& to) const {
    QDirIterator files(folder, {"*.ics"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      QFile file(files.next());
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      QByteArray text = file.readAll();
      if (!text.contains("SUMMARY:" + from.toUtf8() + "\r\n")) continue;
      text.replace("SUMMARY:" + from.toUtf8() + "\r\n", "SUMMARY:" + to.toUtf8() + "\r\n");
      ASSERT_TRUE(file.resize(0));
      ASSERT_EQ(file.write(text), text.size());
      return;
    }
    FAIL() << "no item titled " << from.toStdString();
  }
  static quint64 parses() { return eventkit::EventStore::statistics().filesParsed; }

  const QString folder = testsupport::temporaryHome() + "/ahead";
  foundation::ScopedSetting calendars{"calendarsFolder", folder + "/calendars"};
  foundation::ScopedSetting reminders{"remindersFolder", folder + "/reminders"};
};

TEST_F(ReadAheadTest, TheStoreReadsOnAWorkerAsItIsMadeAndItsFirstFetchSeesLaterChanges) {
  retitle("Walk", "Walked"); // before the start
  const auto parsed = parses();
  {
    testsupport::BusyWorkers busy;
    manager = std::make_shared<AuthorizationManager>();
    EXPECT_EQ(parses(), parsed); // handed to a worker, not read here
  }
  EXPECT_EQ(parses(), parsed + 1); // read with no fetch made
  retitle("Swim", "Swam");
  grantAccess();
  const auto month = fetchMonth();
  ASSERT_TRUE(month.ok());
  EXPECT_EQ(titles(month.value()), (QStringList{"Walked", "Swam", "Seeds"}));
  EXPECT_EQ(parses(), parsed + 2);
}

TEST_F(ReadAheadTest, WithoutAccessTheStoreReadsNothingAhead) {
  retitle("Walk", "Walked");
  const auto parsed = parses();
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::notDetermined,
                                                  AuthorizationStatus::fullAccess);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::denied);
  manager = std::make_shared<AuthorizationManager>();
  foundation::Background::waitForIdle();
  EXPECT_EQ(parses(), parsed);
  manager->requestCalendarAuthorization(); // the event calendars are read from here on
  clock.runUntilIdle();
  ASSERT_TRUE(manager->isCalendarAccessGranted.get());
  const auto month = fetchMonth();
  ASSERT_TRUE(month.ok());
  EXPECT_EQ(titles(month.value()), (QStringList{"Walked", "Swim"}));
  EXPECT_EQ(parses(), parsed + 1);
}

} // namespace
