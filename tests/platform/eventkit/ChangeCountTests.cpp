// The change counts: what another program or another store changes shows in
// the counts of what it touched, and a count stays while nothing changed.
#include "StoreFixture.h"

#include <QDir>
#include <QFile>

#include <functional>

namespace eventkit::testing {
namespace {

using foundation::Date;

QString eventFile(const QString& uid, const QString& summary) {
  return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:%1\r\n"
                        "DTSTAMP:20251201T000000Z\r\nDTSTART:20260105T090000Z\r\nDTEND:20260105T100000Z\r\n"
                        "SUMMARY:%2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
      .arg(uid, summary);
}

// Two calendars, "Home" (the default) and "Work", with one event each.
class EventKitChangeCount : public StoreFixture {
protected:
  void SetUp() override {
    home = defaultCalendar();
    work = Calendar::calendarForEntityType(EntityType::event, *store);
    work.title = "Work";
    ASSERT_TRUE(store->saveCalendar(work, true));
    writeText(folderOf(home) + "/walk.ics", eventFile("walk", "Walk"));
    writeText(folderOf(work) + "/meeting.ics", eventFile("meeting", "Meeting"));
    (void)store->eventsMatchingPredicate(
        store->predicateForEventsWithStartDate(berlin(2026, 1, 1), berlin(2026, 2, 1), std::nullopt));
  }

  QString folderOf(const Calendar& calendar) const {
    return store->calendarsFolder() + '/' + calendar.calendarIdentifier;
  }

  struct Counts {
    quint64 all;
    quint64 home;
    quint64 work;
  };
  Counts counts() const {
    return {store->changeCount(EntityType::event),
            store->changeCount(EntityType::event, std::vector<Calendar>{home}),
            store->changeCount(EntityType::event, std::vector<Calendar>{work})};
  }

  Calendar home;
  Calendar work;
};

TEST_F(EventKitChangeCount, ACountStaysWhileNothingChanges) {
  const Counts before = counts();
  EXPECT_GT(before.all, 0u);
  EventStore other;
  EXPECT_EQ(other.changeCount(EntityType::event), before.all);
  const Counts after = counts();
  EXPECT_EQ(after.all, before.all);
  EXPECT_EQ(after.home, before.home);
  EXPECT_EQ(after.work, before.work);
}

TEST_F(EventKitChangeCount, EachChangeGrowsTheCountsOfWhatItTouched) {
  struct Case {
    const char* change;
    std::function<void()> make;
    bool home;
    bool work;
  };
  const Case cases[] = {
      {"another program rewrites an event",
       [this] { writeText(folderOf(home) + "/walk.ics", eventFile("walk", "Run")); }, true,
       false},
      {"another program adds an event",
       [this] { writeText(folderOf(work) + "/call.ics", eventFile("call", "Call")); },
       false, true},
      {"another program removes an event",
       [this] { ASSERT_TRUE(QFile::remove(folderOf(work) + "/call.ics")); }, false,
       true},
      {"another program renames a calendar",
       [this] { writeText(folderOf(home) + "/displayname", "Family\n"); }, true, false},
      {"another store saves an event",
       [this] {
         EventStore other;
         EventPtr event = other.eventWithIdentifier("meeting");
         ASSERT_TRUE(event);
         event->title = "Meeting moved";
         ASSERT_TRUE(other.saveEvent(event, Span::thisEvent, true));
       },
       false, true},
      {"another program adds a calendar",
       [this] { writeText(store->calendarsFolder() + "/Trips/displayname", "Trips\n"); },
       true, true},
      {"another store removes a calendar",
       [this] {
         EventStore other;
         ASSERT_TRUE(other.removeCalendar(work, true));
       },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const Counts before = counts();
    c.make();
    const Counts after = counts();
    EXPECT_GT(after.all, before.all);
    EXPECT_EQ(after.home > before.home, c.home);
    EXPECT_EQ(after.work > before.work, c.work);
  }
}

TEST_F(EventKitChangeCount, AFileWrittenAgainWithTheSameTextIsNoChange) {
  const Counts before = counts();
  writeText(folderOf(home) + "/walk.ics", eventFile("walk", "Walk"));
  EXPECT_EQ(counts().all, before.all);
}

TEST_F(EventKitChangeCount, ThereIsNoCountWithoutAccess) {
  EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::denied);
  EXPECT_EQ(store->changeCount(EntityType::event), 0u);
}

} // namespace
} // namespace eventkit::testing
