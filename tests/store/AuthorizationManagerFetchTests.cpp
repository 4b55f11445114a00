#include "JournalStoreFixture.h"

#include "foundation/Log.h"
#include "uikit/UIColor.h"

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

} // namespace
