/*
 * Exercises the reminder side of an event store against the iCalendar files it keeps. Most tests
 * either save through the store and then check the text written to disk, or write an .ics file by
 * hand and check what the store reads from it. The store, the default list and a controllable
 * clock come from the fixture, so timestamps and creation order are set by explicit clock steps.
 * Queries go through fetch, and their results are mostly compared as ordered lists of titles.
 */
#include "StoreFixture.h"

namespace eventkit::testing {
namespace {

using foundation::Date;
using foundation::DateComponents;

class EventKitReminders : public StoreFixture {
protected:
  // Passing no calendars means no list filter, so reminders from every list come back, completed
  // ones included.
  std::vector<ReminderPtr> all() { return *fetch(store->predicateForRemindersInCalendars(std::nullopt)); }
  // With neither due bound set, reminders without a due date are returned too. Setting bounds
  // drops them, as the due-bounds test shows.
  std::vector<ReminderPtr> incomplete() {
    return *fetch(
        store->predicateForIncompleteRemindersWithDueDateStarting(std::nullopt, std::nullopt, std::nullopt));
  }
  // Keeps the order of the input, so comparing the result with a QStringList checks the store's
  // sort order as well as which reminders matched.
  static QStringList titlesOf(const std::vector<ReminderPtr>& reminders) {
    QStringList titles;
    for (const auto& reminder : reminders) titles << reminder->title;
    return titles;
  }
};

// Leaves hour and minute unset, which is what marks a due date as a whole day: it is written as
// DUE;VALUE=DATE rather than with a time.
DateComponents day(int year, int month, int day) {
  DateComponents components;
  components.year = year;
  components.month = month;
  components.day = day;
  return components;
}

// The day parameter is called d because a parameter named day would hide the function called in
// the first line. No zone is set, so the result stands for floating local time.
DateComponents dayAndTime(int year, int month, int d, int hour, int minute) {
  DateComponents components = day(year, month, d);
  components.hour = hour;
  components.minute = minute;
  return components;
}

TEST_F(EventKitReminders, DueDateComponentsAreWrittenAsDateOrFloatingTimeAndReadBack) {
  struct Case {
    const char* name;
    std::optional<DateComponents> due;
    QString line; // the DUE line written; empty for none
  } cases[] = {
      {"date only", day(2026, 3, 14), "DUE;VALUE=DATE:20260314"},
      {"date and time", dayAndTime(2026, 3, 14, 14, 30), "DUE:20260314T143000"},
      {"no due date", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ReminderPtr saved = saveNewReminder(QString::fromUtf8(c.name), c.due);
    const QString text = readText(fileOf(saved->calendarItemIdentifier()));
    // The search is case-sensitive, so the lower-case "due" in the title "no due date" does not
    // match. An upper-case title would break this check.
    if (c.line.isEmpty())
      EXPECT_FALSE(text.contains("DUE"));
    else
      EXPECT_TRUE(text.contains(c.line + "\r\n")) << text.toStdString();
    // Looked up again by identifier, and the cast also proves the item comes back as a reminder
    // and not as an event.
    const auto read = std::dynamic_pointer_cast<Reminder>(
        store->calendarItemWithIdentifier(saved->calendarItemIdentifier()));
    ASSERT_TRUE(read);
    // Compares the components as a whole, so a date-only due that came back with a midnight time
    // would fail here.
    EXPECT_EQ(read->dueDateComponents, c.due);
    EXPECT_EQ(read->title, QString::fromUtf8(c.name));
    EXPECT_EQ(read->calendar->calendarIdentifier, defaultList().calendarIdentifier);
  }
}

TEST_F(EventKitReminders, ADueDateInAZoneIsReadAsTheUsersLocalTime) {
  // The folder named after the list's identifier places the item in that list. The lookup below
  // uses the UID inside the file.
  const QString path = store->remindersFolder() + '/' + defaultList().calendarIdentifier + "/utc.ics";
  writeText(
      path,
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:utc\r\n"
      "DTSTAMP:20251201T000000Z\r\nDUE:20260314T133000Z\r\nSUMMARY:Zoned\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
  const auto read = std::dynamic_pointer_cast<Reminder>(store->calendarItemWithIdentifier("utc"));
  ASSERT_TRUE(read);
  // 13:30 UTC on 14 March is 14:30 in Berlin, which is still on winter time (UTC+1) that day.
  EXPECT_EQ(read->dueDateComponents, dayAndTime(2026, 3, 14, 14, 30));
}

// A due date the user has not touched must keep its zone or UTC form when another field is saved,
// or an edit to the title would silently rewrite it. Once the due date itself changes, it is
// written as floating time.
TEST_F(EventKitReminders, AnUnchangedDueKeepsItsFormAndAChangedOneIsWrittenFloating) {
  const struct {
    const char* name;
    QString dtstart; // empty for none
    QString due;
    QString kept; // as libical writes it again: without the default VALUE
    DateComponents read;
  } cases[] = {
      {"utc", "", "DUE;VALUE=DATE-TIME:20260325T090000Z", "DUE:20260325T090000Z",
       dayAndTime(2026, 3, 25, 10, 0)},
      {"zoned", "DTSTART;TZID=America/New_York:20260324T090000", "DUE;TZID=America/New_York:20260325T090000",
       "DUE;TZID=America/New_York:20260325T090000", dayAndTime(2026, 3, 25, 14, 0)},
      {"floating", "", "DUE:20260325T090000", "DUE:20260325T090000", dayAndTime(2026, 3, 25, 9, 0)},
      {"date", "", "DUE;VALUE=DATE:20260325", "DUE;VALUE=DATE:20260325", day(2026, 3, 25)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name serves as both file name and UID, so the file can be found by path and the
    // item by identifier.
    const QString path =
        store->remindersFolder() + '/' + defaultList().calendarIdentifier + '/' + c.name + ".ics";
    writeText(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//todoman//EN\r\nBEGIN:VTODO\r\nUID:" +
                        QString::fromUtf8(c.name) + "\r\nDTSTAMP:20251201T000000Z\r\n" +
                        (c.dtstart.isEmpty() ? QString() : c.dtstart + "\r\n") + c.due +
                        "\r\nSUMMARY:Taxes\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    const auto reminder = std::dynamic_pointer_cast<Reminder>(store->calendarItemWithIdentifier(c.name));
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->dueDateComponents, c.read);
    // Changes only the title, so the save rewrites the file while the due date stays as it was
    // read.
    reminder->title = QStringLiteral("Taxes, renamed");
    ASSERT_TRUE(store->saveReminder(reminder, true).ok());
    QString text = readText(path);
    // Exactly one DUE may remain, since a rewrite that added a line instead of replacing it would
    // leave two. The title and UID must not contain the upper-case word, or the count would be
    // off.
    EXPECT_EQ(text.count("DUE"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(c.kept + "\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(c.dtstart + "\r\n")) << text.toStdString();

    // Sets a new day and time in every case, including the date-only one. The old TZID, VALUE=DATE
    // or trailing Z must vanish along with the old value.
    reminder->dueDateComponents = dayAndTime(2026, 3, 26, 8, 15);
    ASSERT_TRUE(store->saveReminder(reminder, true).ok());
    text = readText(path);
    EXPECT_EQ(text.count("DUE"), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("DUE:20260326T081500\r\n")) << text.toStdString();
  }
}

// The stamps have the right shape but impossible values: month 13 with day 45 and hour 25, 30
// February, and month 13 again. They must not roll over into a neighbouring date, and the rest of
// the item must still load.
TEST_F(EventKitReminders, AStampThatNamesNoRealTimeIsLeftUnset) {
  writeText(store->remindersFolder() + '/' + defaultList().calendarIdentifier + "/stamps.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:stamps\r\n"
            "DTSTAMP:20251201T000000Z\r\nCREATED:20261345T256161Z\r\nLAST-MODIFIED:20260230T080000Z\r\n"
            "COMPLETED:20261301T000000Z\r\nSUMMARY:Stamps\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
  const auto read = std::dynamic_pointer_cast<Reminder>(store->calendarItemWithIdentifier("stamps"));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->creationDate(), std::nullopt);
  EXPECT_EQ(read->lastModifiedDate(), std::nullopt);
  EXPECT_EQ(read->completionDate, std::nullopt);
  // The file has no STATUS line, so an unusable COMPLETED stamp alone does not make the reminder
  // count as done.
  EXPECT_FALSE(read->isCompleted);
}

TEST_F(EventKitReminders, CompletionIsWrittenAndLeavesTheIncompleteQuery) {
  const ReminderPtr reminder = saveNewReminder(QStringLiteral("Call back"), day(2026, 1, 2));
  // Separates the two creation times by a second, which fixes the order expected from the queries
  // below.
  clock.advance(1);
  saveNewReminder(QStringLiteral("Still open"), std::nullopt);
  clock.advance(90);
  reminder->isCompleted = true;
  ASSERT_TRUE(store->saveReminder(reminder, true).ok());
  // Only the flag was set; the save fills in the completion date from the current clock.
  EXPECT_EQ(reminder->completionDate, Date::now());
  QString text = readText(fileOf(reminder->calendarItemIdentifier()));
  EXPECT_TRUE(text.contains("STATUS:COMPLETED\r\n"));
  // The clock has moved 1 + 90 = 91 seconds past midnight UTC on 1 January, hence 00:01:31.
  EXPECT_TRUE(text.contains("COMPLETED:20260101T000131Z\r\n"));

  EXPECT_EQ(titlesOf(incomplete()), QStringList{"Still open"});
  EXPECT_EQ(titlesOf(all()), (QStringList{"Call back", "Still open"}));
  // A window of one second either side of the completion time, narrow enough to show that the
  // query filters on that date.
  const auto completed = *fetch(store->predicateForCompletedRemindersWithCompletionDateStarting(
      Date::now().addingTimeInterval(-1), Date::now().addingTimeInterval(1), std::nullopt));
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_TRUE(completed[0]->isCompleted);
  EXPECT_EQ(completed[0]->completionDate, Date::now());

  completed[0]->isCompleted = false;
  ASSERT_TRUE(store->saveReminder(completed[0], true).ok());
  text = readText(fileOf(reminder->calendarItemIdentifier()));
  EXPECT_TRUE(text.contains("STATUS:NEEDS-ACTION\r\n"));
  // The colon matters: it matches the COMPLETED property, which must go when the reminder is
  // reopened, and not the word as a STATUS value.
  EXPECT_FALSE(text.contains("COMPLETED:"));
  EXPECT_EQ(titlesOf(incomplete()), (QStringList{"Call back", "Still open"}));
}

// An item saved with empty notes or an empty title must stay rewritable:
// libical reads an empty text line as an error, so none may be written.
TEST_F(EventKitReminders, EmptyNotesAndTitleAreNotWrittenAndTheItemStaysEditable) {
  ReminderPtr reminder = Reminder::reminderWithEventStore(*store);
  reminder->title = QString();
  reminder->notes = QString();
  reminder->calendar = defaultList();
  ASSERT_TRUE(store->saveReminder(reminder, true).ok());
  const QString text = readText(fileOf(reminder->calendarItemIdentifier()));
  // The leading line break ties the match to the start of a line, so only the property itself
  // counts and not the same word inside a value.
  EXPECT_FALSE(text.contains("\r\nDESCRIPTION")) << text.toStdString();
  EXPECT_FALSE(text.contains("\r\nSUMMARY")) << text.toStdString();

  const std::vector<ReminderPtr> read = all();
  ASSERT_EQ(read.size(), 1u);
  // Completing the fetched reminder forces a second save over the existing file, the step that
  // would fail if an empty text line had been written.
  read[0]->isCompleted = true;
  const auto completed = store->saveReminder(read[0], true);
  ASSERT_TRUE(completed.ok()) << completed.error().message.toStdString();
  EXPECT_TRUE(readText(fileOf(reminder->calendarItemIdentifier())).contains("STATUS:COMPLETED\r\n"));

  EventPtr event = saveNewEvent(QStringLiteral("Walk"), Date::now(), Date::now().addingTimeInterval(3600));
  event->notes = QString();
  ASSERT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
  // The same check for events: the first save stores the empty notes, and this change makes the
  // store rewrite the item.
  event->title = QStringLiteral("Long walk");
  const auto retitled = store->saveEvent(event, Span::thisEvent);
  ASSERT_TRUE(retitled.ok()) << retitled.error().message.toStdString();
  EXPECT_FALSE(readText(fileOf(event->calendarItemIdentifier())).contains("\r\nDESCRIPTION"));
}

TEST_F(EventKitReminders, IncompleteQueryHonoursDueBoundsAndLists) {
  saveNewReminder(QStringLiteral("January"), dayAndTime(2026, 1, 20, 9, 0));
  clock.advance(1);
  saveNewReminder(QStringLiteral("March"), day(2026, 3, 1));
  clock.advance(1);
  saveNewReminder(QStringLiteral("Undated"), std::nullopt);
  Calendar other = Calendar::calendarForEntityType(EntityType::reminder, *store);
  other.title = QStringLiteral("Other");
  ASSERT_TRUE(store->saveCalendar(other, true).ok());
  ReminderPtr elsewhere = Reminder::reminderWithEventStore(*store);
  elsewhere->title = QStringLiteral("Elsewhere");
  elsewhere->calendar = other;
  ASSERT_TRUE(store->saveReminder(elsewhere, true).ok());

  // Only 20 January falls inside the bounds. 1 March lies after them, and the two undated
  // reminders have no date to compare.
  EXPECT_EQ(titlesOf(*fetch(store->predicateForIncompleteRemindersWithDueDateStarting(
                berlin(2026, 1, 1), berlin(2026, 2, 1), std::nullopt))),
            QStringList{"January"});
  EXPECT_EQ(titlesOf(*fetch(store->predicateForIncompleteRemindersWithDueDateStarting(
                std::nullopt, std::nullopt, std::vector<Calendar>{other}))),
            QStringList{"Elsewhere"});
  // Lists in title order ("Other" before "Reminders"), then in creation order.
  EXPECT_EQ(titlesOf(all()), (QStringList{"Elsewhere", "January", "March", "Undated"}));
}

TEST_F(EventKitReminders, ItemLookupTellsEventsAndRemindersApart) {
  const ReminderPtr reminder = saveNewReminder(QStringLiteral("Task"), std::nullopt);
  const EventPtr event = saveNewEvent(QStringLiteral("Entry"), berlin(2026, 1, 2, 8), berlin(2026, 1, 2, 9));
  EXPECT_TRUE(std::dynamic_pointer_cast<Reminder>(
      store->calendarItemWithIdentifier(reminder->calendarItemIdentifier())));
  EXPECT_TRUE(
      std::dynamic_pointer_cast<Event>(store->calendarItemWithIdentifier(event->calendarItemIdentifier())));
  // An event lookup given a reminder's identifier finds nothing, although the general item lookup
  // above accepts it.
  EXPECT_FALSE(store->eventWithIdentifier(reminder->calendarItemIdentifier()));
  EXPECT_FALSE(store->calendarItemWithIdentifier("no-such-item"));
}

TEST_F(EventKitReminders, ACancelledFetchIsNeverAnswered) {
  saveNewReminder(QStringLiteral("Task"), std::nullopt);
  bool answered = false;
  const auto identifier = store->fetchRemindersMatchingPredicate(
      store->predicateForRemindersInCalendars(std::nullopt), [&](auto) { answered = true; });
  store->cancelFetchRequest(identifier);
  // Runs whatever work is still queued. Without this the callback would have had no chance to
  // fire, and the test would pass even if cancelling did nothing.
  clock.runUntilIdle();
  EXPECT_FALSE(answered);
}

TEST_F(EventKitReminders, RemovedReminderLeavesItsList) {
  const ReminderPtr reminder = saveNewReminder(QStringLiteral("Task"), std::nullopt);
  ASSERT_TRUE(store->removeReminder(reminder, true).ok());
  EXPECT_TRUE(all().empty());
  // Checks the disk as well as the query, since removal must delete the reminder's file and not
  // merely hide it.
  EXPECT_TRUE(icsFiles(store->remindersFolder()).isEmpty());
}

TEST_F(EventKitReminders, WritesWithoutCommitWaitForCommit) {
  ReminderPtr first = Reminder::reminderWithEventStore(*store);
  first->title = QStringLiteral("First");
  first->calendar = defaultList();
  ASSERT_TRUE(store->saveReminder(first, false).ok());
  // A save without commit is not visible to queries, even those made through the same store.
  EXPECT_TRUE(all().empty());
  ASSERT_TRUE(store->commit().ok());
  EXPECT_EQ(titlesOf(all()), QStringList{"First"});

  first->title = QStringLiteral("Dropped");
  ASSERT_TRUE(store->saveReminder(first, false).ok());
  // Discards the pending change, so the commit that follows succeeds with nothing to write and the
  // stored title stays "First".
  store->reset();
  EXPECT_TRUE(store->commit().ok());
  EXPECT_EQ(titlesOf(all()), QStringList{"First"});
}

} // namespace
} // namespace eventkit::testing
