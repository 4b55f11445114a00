/*
 * Exercises saving, querying, removing and recurrence expansion in an event store whose data lives
 * in iCalendar files. Most tests either save through the store and inspect the resulting file
 * text, or write a file by hand and check what the store reads from it. Expected instants are
 * built in Berlin time, while an occurrence is addressed as the UID, a slash and its original
 * start in UTC. The second fixture puts a weekly series in the default calendar before each of its
 * tests, so queries there also see that series unless the window or a filter leaves it out.
 * Timestamp checks rely on a test clock that moves when a test advances it.
 */
#include "StoreFixture.h"

#include "foundation/Files.h"
#include "foundation/Log.h"

#include "TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>
#include <QUuid>

#include <functional>

#include <libical/ical.h>

namespace eventkit::testing {
namespace {

using foundation::Date;

// Base fixture for both groups of tests. Its helpers work on the default calendar's folder, so a
// file written by hand under collectionPath() is found by the same store that the save helpers
// use.
class EventKitEvents : public StoreFixture {
protected:
  // Builds the predicate and runs it on the same store. The window is half-open: an event that
  // ends exactly at `start` or starts exactly at `end` is not returned, as the window test below
  // pins down.
  std::vector<EventPtr> eventsBetween(Date start, Date end) {
    return store->eventsMatchingPredicate(store->predicateForEventsWithStartDate(start, end, std::nullopt));
  }
  // A calendar is a folder named by its identifier under the calendars folder. Tests drop .ics
  // files here to play the part of another program.
  QString collectionPath() const {
    return store->calendarsFolder() + '/' + defaultCalendar().calendarIdentifier;
  }
  // A quarter-hour event on 5 January 2026 in the default calendar, saved.
  EventPtr savedEvent(const QString& title, const QString& notes) {
    EventPtr event = Event::eventWithEventStore(*store);
    event->title = title;
    event->notes = notes;
    event->startDate = berlin(2026, 1, 5, 9, 30);
    event->endDate = berlin(2026, 1, 5, 9, 45);
    event->calendar = defaultCalendar();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so can't
    // be used in a function that returns one. A failed save is reported, yet the caller still gets
    // the event.
    EXPECT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
    return event;
  }
};

// Keeps order and duplicates, so comparing the result with a list checks the sort order as well as
// the content.
QStringList titlesOf(const std::vector<EventPtr>& events) {
  QStringList titles;
  for (const auto& event : events) titles << event->title;
  return titles;
}

TEST_F(EventKitEvents, EveryFieldSurvivesASaveAndAFreshStore) {
  // Each oddity here stresses iCalendar text escaping. Commas and semicolons are separators in the
  // format, and the text holds both a literal backslash followed by n and real line breaks, which
  // must come back as different things. The accented letter takes two bytes in UTF-8.
  const QString notes = QStringLiteral(
      "Wrote, at last; a line\\n with ü and \"quotes\"\n >>>> #Health\nURLID: https://x.org/a?b=1,2");
  const EventPtr event = savedEvent(QStringLiteral("Morning pages, day 1"), notes);
  ASSERT_FALSE(event->eventIdentifier().isEmpty());
  // Exact equality works because the test clock stands still between the save and this check.
  EXPECT_EQ(event->lastModifiedDate(), Date::now());

  // Reading through a second store gives a separate event object, so the checks below can't pass
  // merely by looking at the object that was just saved.
  EventStore other;
  const EventPtr read = other.eventWithIdentifier(event->eventIdentifier());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, event->title);
  EXPECT_EQ(read->notes, notes);
  EXPECT_EQ(read->startDate, event->startDate);
  EXPECT_EQ(read->endDate, event->endDate);
  EXPECT_EQ(read->calendar->calendarIdentifier, defaultCalendar().calendarIdentifier);
  EXPECT_EQ(read->calendar->title, QStringLiteral("Calendar"));
  EXPECT_EQ(read->lastModifiedDate(), Date::now());
  EXPECT_EQ(read->creationDate(), Date::now());
  EXPECT_FALSE(read->hasRecurrenceRules());

  // Ten minutes later the change stamps must read 00:10:00Z while CREATED stays at 00:00:00Z.
  // Without this step the two could not be told apart.
  clock.advance(600);
  read->title = QStringLiteral("Renamed");
  // Clearing the optional must take the DESCRIPTION property out of the file, not leave it there
  // with its old text.
  read->notes.reset();
  ASSERT_TRUE(other.saveEvent(read, Span::thisEvent).ok());
  const QString text = readText(fileOf(event->eventIdentifier()));
  EXPECT_TRUE(text.contains(QStringLiteral("LAST-MODIFIED:20260101T001000Z")));
  EXPECT_TRUE(text.contains(QStringLiteral("DTSTAMP:20260101T001000Z")));
  EXPECT_TRUE(text.contains(QStringLiteral("CREATED:20260101T000000Z")));
  EXPECT_FALSE(text.contains(QStringLiteral("DESCRIPTION")));
  // The first store looks the event up again after the second one has rewritten the file, so it
  // must notice a change that it did not make itself.
  const EventPtr again = store->eventWithIdentifier(event->eventIdentifier());
  EXPECT_EQ(again->title, QStringLiteral("Renamed"));
  EXPECT_FALSE(again->notes.has_value());
  EXPECT_EQ(again->lastModifiedDate(), Date::now());
}

// Leading and trailing blanks matter in both directions: in what the store writes and reads back
// itself, and in a file whose line folding falls among the blanks.
TEST_F(EventKitEvents, BlanksAtTheEndsOfTitlesAndNotesSurvive) {
  // Notes that start with a reference line begin with a blank.
  const QString notes = QStringLiteral(" > #Work\n >> #Planning ");
  const EventPtr event = savedEvent(QStringLiteral(" Walk "), notes);
  EventStore other;
  const EventPtr read = other.eventWithIdentifier(event->eventIdentifier());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->title, QStringLiteral(" Walk "));
  EXPECT_EQ(read->notes, notes);

  // Another program's file, folded inside the leading blanks.
  ASSERT_TRUE(foundation::writeFileAtomically(
      collectionPath() + "/outside.ics",
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\nBEGIN:VEVENT\r\nUID:outside-1\r\n"
      "DTSTAMP:20260101T000000Z\r\nDTSTART:20260105T090000Z\r\nDTEND:20260105T091500Z\r\n"
      "SUMMARY;LANGUAGE=en:Plain\r\nDESCRIPTION:\r\n   > #Home\\nend\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"));
  // Unfolding removes the line break and exactly one blank after it. The description's
  // continuation line starts with three blanks, so two belong to the text. The summary's LANGUAGE
  // parameter must not leak into the title.
  const EventPtr outside = other.eventWithIdentifier(QStringLiteral("outside-1"));
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->title, QStringLiteral("Plain"));
  EXPECT_EQ(outside->notes, QStringLiteral("  > #Home\nend"));
}

// A journal entry's file is as private as the user's umask makes new files,
// and a rewrite keeps the mode the user gave it.
TEST_F(EventKitEvents, ANewFileFollowsTheUmaskAndARewrittenOneKeepsItsMode) {
  EventPtr event;
  {
    // New files start from mode 0666, and a umask of 077 strips the group and other bits, giving
    // 0600. The guard lives in its own block so that the rewrite further down happens under the
    // normal umask again.
    const testsupport::ScopedUmask umask(077);
    event = savedEvent(QStringLiteral("Private"), QStringLiteral("Dear diary"));
  }
  const QString path = fileOf(event->eventIdentifier());
  EXPECT_EQ(testsupport::fileMode(path), 0600u);
  // The mode becomes 0640, which differs from the 0600 the file was created with. A save that
  // replaced the file without carrying the mode over could not simply fall back on the old value.
  ASSERT_TRUE(
      QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
  event->notes = QStringLiteral("Dear diary, again");
  ASSERT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
  EXPECT_TRUE(readText(path).contains(QStringLiteral("again")));
  EXPECT_EQ(testsupport::fileMode(path), 0640u);
}

// The title is shaped like a path that climbs out of the folder. The file name must come from the
// generated identifier, so a title can't decide where the file lands. The sole .ics entry in the
// folder is compared with that name.
TEST_F(EventKitEvents, NewEventFileIsNamedByItsGeneratedIdentifierOnly) {
  const EventPtr event =
      saveNewEvent(QStringLiteral("../../etc/passwd"), berlin(2026, 1, 2, 8), berlin(2026, 1, 2, 9));
  EXPECT_EQ(QDir(collectionPath()).entryList({QStringLiteral("*.ics")}),
            QStringList{event->calendarItemIdentifier() + QStringLiteral(".ics")});
  EXPECT_TRUE(QUuid::fromString(event->calendarItemIdentifier()).isNull() == false);
}

// The events sit on the edges of the windows. In the first window, the one from 23:00 to 01:00
// counts because it reaches past the start, while the zero-length one at midnight on 1 February
// falls on the excluded end. In the last window, 09:00 to 18:00, "early" ends at the start and
// "late" begins at the end, leaving just the event from 08:00 to 10:00. For equal starts the
// shorter event is expected first.
TEST_F(EventKitEvents, WindowQueriesReturnOverlappingEventsInStartOrder) {
  saveNewEvent(QStringLiteral("forty days ago"), berlin(2025, 11, 22, 10), berlin(2025, 11, 22, 11));
  saveNewEvent(QStringLiteral("late"), berlin(2026, 1, 10, 18), berlin(2026, 1, 10, 19));
  saveNewEvent(QStringLiteral("early"), berlin(2026, 1, 10, 8), berlin(2026, 1, 10, 9));
  saveNewEvent(QStringLiteral("early and longer"), berlin(2026, 1, 10, 8), berlin(2026, 1, 10, 10));
  saveNewEvent(QStringLiteral("across the start"), berlin(2025, 12, 1, 23), berlin(2025, 12, 2, 1));
  saveNewEvent(QStringLiteral("instant at the end"), berlin(2026, 2, 1), berlin(2026, 2, 1));

  struct Case {
    Date start, end;
    QStringList titles;
  } cases[] = {
      {berlin(2025, 12, 2), berlin(2026, 2, 1), {"across the start", "early", "early and longer", "late"}},
      {berlin(2025, 1, 1),
       berlin(2027, 1, 1),
       {"forty days ago", "across the start", "early", "early and longer", "late", "instant at the end"}},
      {berlin(2026, 1, 10, 9), berlin(2026, 1, 10, 18), {"early and longer"}},
  };
  for (const auto& c : cases) EXPECT_EQ(titlesOf(eventsBetween(c.start, c.end)), c.titles);
}

TEST_F(EventKitEvents, RemovedEventIsGoneAndCannotBeRemovedTwice) {
  const EventPtr event = saveNewEvent(QStringLiteral("gone"), berlin(2026, 1, 2, 8), berlin(2026, 1, 2, 9));
  // Taken before the removal, so that the lookup afterwards doesn't depend on what the event
  // object reports once it has been removed.
  const QString identifier = event->eventIdentifier();
  ASSERT_TRUE(store->removeEvent(event, Span::thisEvent).ok());
  EXPECT_FALSE(store->eventWithIdentifier(identifier));
  EXPECT_TRUE(icsFiles(store->calendarsFolder()).isEmpty());
  // The caller still holds the event object, but its item is gone from the store. A second removal
  // must therefore report itemNotFound instead of succeeding quietly.
  const auto again = store->removeEvent(event, Span::thisEvent);
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().code, EventStore::itemNotFound);
}

// The end is an hour before the start. The refusal has to come before anything reaches the disk,
// which is why the folder is checked for files as well as the error.
TEST_F(EventKitEvents, AnEventEndingBeforeItStartsIsRefused) {
  EventPtr event = Event::eventWithEventStore(*store);
  event->startDate = berlin(2026, 1, 2, 9);
  event->endDate = berlin(2026, 1, 2, 8);
  event->calendar = defaultCalendar();
  const auto saved = store->saveEvent(event, Span::thisEvent);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().domain, QStringLiteral("EKErrorDomain"));
  EXPECT_EQ(saved.error().code, EventStore::invalidDates);
  EXPECT_TRUE(icsFiles(store->calendarsFolder()).isEmpty());
}

// Covers two ways a file can leave out DTEND. With DURATION the end is start plus 90 minutes; a
// date-only start with neither lasts one day. Saving must write an explicit DTEND and keep the
// original form: the New York zone for the call, plain dates for the holiday.
TEST_F(EventKitEvents, TimesAreReadInTheirZonesAndKeptInThemOnSave) {
  writeText(collectionPath() + "/ny.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:ny\r\n"
            "DTSTAMP:20251201T000000Z\r\nDTSTART;TZID=America/New_York:20260105T090000\r\n"
            "DURATION:PT1H30M\r\nSUMMARY:Call\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  writeText(collectionPath() + "/day.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:day\r\n"
            "DTSTAMP:20251201T000000Z\r\nDTSTART;VALUE=DATE:20260106\r\nSUMMARY:Holiday\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
  const EventPtr call = store->eventWithIdentifier("ny");
  ASSERT_TRUE(call);
  // In January New York is five hours behind UTC, so 09:00 there is 14:00 UTC.
  EXPECT_EQ(call->startDate,
            Date::fromQDateTime(QDateTime(QDate(2026, 1, 5), QTime(14, 0), QTimeZone::utc())));
  EXPECT_EQ(call->endDate, call->startDate.addingTimeInterval(5400));
  EXPECT_EQ(call->timeZone(), QStringLiteral("America/New_York"));
  const EventPtr holiday = store->eventWithIdentifier("day");
  ASSERT_TRUE(holiday);
  EXPECT_TRUE(holiday->allDay);
  // A date without a zone is taken as midnight in Berlin, and the end is exclusive: 6 January runs
  // until midnight on 7 January.
  EXPECT_EQ(holiday->startDate, berlin(2026, 1, 6));
  EXPECT_EQ(holiday->endDate, berlin(2026, 1, 7));

  call->startDate = call->startDate.addingTimeInterval(3600);
  call->endDate = call->startDate.addingTimeInterval(1800);
  ASSERT_TRUE(store->saveEvent(call, Span::thisEvent).ok());
  const QString text = readText(collectionPath() + "/ny.ics");
  EXPECT_TRUE(text.contains("DTSTART;TZID=America/New_York:20260105T100000")) << text.toStdString();
  EXPECT_TRUE(text.contains("DTEND;TZID=America/New_York:20260105T103000")) << text.toStdString();
  // iCalendar forbids DTEND and DURATION in the same event, so writing the new end has to remove
  // the old duration.
  EXPECT_FALSE(text.contains("DURATION"));
  ASSERT_TRUE(store->saveEvent(holiday, Span::thisEvent).ok());
  const QString day = readText(collectionPath() + "/day.ics");
  EXPECT_TRUE(day.contains("DTSTART;VALUE=DATE:20260106")) << day.toStdString();
  EXPECT_TRUE(day.contains("DTEND;VALUE=DATE:20260107")) << day.toStdString();
}

// Adds a weekly Berlin series at 09:00 from 5 January 2026. COUNT=6 gives 5, 12, 19 and 26 January
// and 2 and 9 February; EXDATE then takes out 2 February without lengthening the series, so five
// occurrences remain.
class EventKitRecurringEvents : public EventKitEvents {
protected:
  void SetUp() override {
    writeText(
        collectionPath() + "/weekly.ics",
        "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:weekly\r\n"
        "DTSTAMP:20251201T000000Z\r\nDTSTART;TZID=Europe/Berlin:20260105T090000\r\n"
        "DTEND;TZID=Europe/Berlin:20260105T100000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n"
        "EXDATE;TZID=Europe/Berlin:20260202T090000\r\nSUMMARY:Review\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  }
  // Holds four occurrences of the weekly series as SetUp writes it. Tests use it as the baseline
  // to see what an edit or removal changed.
  std::vector<EventPtr> january() { return eventsBetween(berlin(2026, 1, 1), berlin(2026, 2, 1)); }
  static QStringList identifiersOf(const std::vector<EventPtr>& events) {
    QStringList identifiers;
    for (const auto& event : events) identifiers << event->eventIdentifier();
    return identifiers;
  }
};

TEST_F(EventKitRecurringEvents, OccurrencesAreExpandedWithinTheWindow) {
  const auto events = january();
  EXPECT_EQ(identifiersOf(events), (QStringList{"weekly/20260105T080000Z", "weekly/20260112T080000Z",
                                                "weekly/20260119T080000Z", "weekly/20260126T080000Z"}));
  for (const auto& event : events) {
    EXPECT_EQ(event->title, QStringLiteral("Review"));
    EXPECT_TRUE(event->hasRecurrenceRules());
    EXPECT_EQ(event->endDate.timeIntervalSince(event->startDate), 3600);
  }
  // The excluded 2 February and the last one, 9 February.
  EXPECT_EQ(identifiersOf(eventsBetween(berlin(2026, 2, 1), berlin(2026, 3, 1))),
            QStringList{"weekly/20260209T080000Z"});
  // Lookup by occurrence identifier follows the same rules as expansion. 08:00Z is 09:00 in
  // Berlin, so 19 January is found, while the excluded 2 February and 20 January, a day the rule
  // doesn't produce, yield nothing.
  EXPECT_EQ(store->eventWithIdentifier("weekly/20260119T080000Z")->startDate, berlin(2026, 1, 19, 9));
  EXPECT_FALSE(store->eventWithIdentifier("weekly/20260202T080000Z"));
  EXPECT_FALSE(store->eventWithIdentifier("weekly/20260120T080000Z"));
}

// An edited occurrence becomes a second VEVENT that shares the UID and names the original slot in
// RECURRENCE-ID. The identifier stays tied to that slot, 12 January, even though the event now
// starts on 13 January. The override must not carry an RRULE, or it would be a series of its own.
TEST_F(EventKitRecurringEvents, SavingOneOccurrenceWritesAnOverrideAndLeavesTheOthers) {
  const EventPtr second = store->eventWithIdentifier("weekly/20260112T080000Z");
  ASSERT_TRUE(second);
  second->title = QStringLiteral("Review, moved");
  second->startDate = berlin(2026, 1, 13, 11);
  second->endDate = berlin(2026, 1, 13, 12);
  ASSERT_TRUE(store->saveEvent(second, Span::thisEvent).ok());
  EXPECT_TRUE(second->isDetached());
  EXPECT_EQ(second->eventIdentifier(), QStringLiteral("weekly/20260112T080000Z"));

  const QString text = readText(collectionPath() + "/weekly.ics");
  EXPECT_TRUE(text.contains("RECURRENCE-ID;TZID=Europe/Berlin:20260112T090000")) << text.toStdString();
  EXPECT_EQ(text.count("RRULE"), 1);
  EXPECT_EQ(text.count("BEGIN:VEVENT"), 2);

  const auto events = january();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(titlesOf(events), (QStringList{"Review", "Review, moved", "Review", "Review"}));
  EXPECT_EQ(events[1]->startDate, berlin(2026, 1, 13, 11));
  EXPECT_EQ(events[1]->eventIdentifier(), QStringLiteral("weekly/20260112T080000Z"));
  EXPECT_EQ(events[2]->startDate, berlin(2026, 1, 19, 9));

  // Edited again through a fresh lookup: the same override is changed.
  const EventPtr again = store->eventWithIdentifier("weekly/20260112T080000Z");
  ASSERT_TRUE(again && again->isDetached());
  again->title = QStringLiteral("Review, moved twice");
  ASSERT_TRUE(store->saveEvent(again, Span::thisEvent).ok());
  EXPECT_EQ(readText(collectionPath() + "/weekly.ics").count("BEGIN:VEVENT"), 2);
}

// Removing one occurrence keeps the file and the rule and adds an EXDATE written in the series'
// own zone: 08:00Z becomes 09:00 Berlin. The EXDATE for 2 February stands beside it.
TEST_F(EventKitRecurringEvents, RemovingOneOccurrenceAddsAnExceptionDate) {
  const EventPtr third = store->eventWithIdentifier("weekly/20260119T080000Z");
  ASSERT_TRUE(third);
  ASSERT_TRUE(store->removeEvent(third, Span::thisEvent).ok());
  const QString text = readText(collectionPath() + "/weekly.ics");
  EXPECT_TRUE(text.contains("EXDATE;TZID=Europe/Berlin:20260119T090000")) << text.toStdString();
  EXPECT_EQ(identifiersOf(january()),
            (QStringList{"weekly/20260105T080000Z", "weekly/20260112T080000Z", "weekly/20260126T080000Z"}));
}

// Berlin moves to summer time on 29 March 2026, between the two occurrences. Both start at 09:00
// local time, so the UTC part of the identifier shifts from 08:00Z to 07:00Z. Adding a fixed seven
// days of seconds would give 10:00 on the 30th.
TEST_F(EventKitRecurringEvents, OccurrencesKeepTheirLocalTimeAcrossADaylightSavingChange) {
  writeText(collectionPath() + "/dst.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:dst\r\n"
            "DTSTAMP:20251201T000000Z\r\nDTSTART;TZID=Europe/Berlin:20260323T090000\r\n"
            "DTEND;TZID=Europe/Berlin:20260323T093000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\nSUMMARY:Standup\r\n"
            "END:VEVENT\r\nEND:VCALENDAR\r\n");
  const auto events = eventsBetween(berlin(2026, 3, 20), berlin(2026, 4, 10));
  EXPECT_EQ(identifiersOf(events), (QStringList{"dst/20260323T080000Z", "dst/20260330T070000Z"}));
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]->startDate, berlin(2026, 3, 30, 9));
}

// A weekly event at 10:00 from Monday 5 January 2026 in the zone `tzid`.
QString weeklyAtTen(const QString& uid, const QString& tzid, const QString& vtimezone) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//PIMUTILS.ORG//NONSGML khal / icalendar //EN\r\n" +
         vtimezone + "BEGIN:VEVENT\r\nSUMMARY:Choir\r\nDTSTART;TZID=" + tzid +
         ":20260105T100000\r\nDTEND;TZID=" + tzid + ":20260105T110000\r\nDTSTAMP:20251201T000000Z\r\nUID:" +
         uid + "\r\nRRULE:FREQ=WEEKLY\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// As `khal new -r weekly` writes it: a VTIMEZONE with only the two transitions
// around DTSTART and no rule for the years after.
const QString khalWeekly =
    weeklyAtTen("khal-weekly", "Europe/Berlin",
                "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
                "BEGIN:STANDARD\r\nDTSTART:20251026T020000\r\nTZNAME:CET\r\n"
                "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
                "BEGIN:DAYLIGHT\r\nDTSTART:20260329T030000\r\nTZNAME:CEST\r\n"
                "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                "END:VTIMEZONE\r\n");

Date utc(int year, int month, int day, int hour, int minute = 0) {
  return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc()));
}

// The last transition in the khal definition is to summer time, so following the file would keep
// +02:00 in November and place 10:00 at 08:00Z; the system's rules give 09:00Z. US/Eastern shows
// real rules at work too: on 2 November 2026 it is back on standard time, 15:00Z, but on 1
// November 2027 still on summer time, 14:00Z.
TEST_F(EventKitRecurringEvents, AZoneTheSystemKnowsFollowsItsRulesAndAFileZoneServesTheRest) {
  writeText(collectionPath() + "/khal.ics", khalWeekly);
  // An old name of a zone the system knows, without a definition in the file.
  writeText(collectionPath() + "/alias.ics", weeklyAtTen("alias", "US/Eastern", ""));
  // A zone the system does not know, defined only by the file: always UTC+05:30.
  writeText(collectionPath() + "/own.ics",
            weeklyAtTen("own-zone", "Office Time",
                        "BEGIN:VTIMEZONE\r\nTZID:Office Time\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                        "TZOFFSETFROM:+0530\r\nTZOFFSETTO:+0530\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"));
  const struct {
    const char* name;
    Date day;
    QStringList identifiers;
    std::vector<Date> starts;
  } cases[] = {
      {"July",
       berlin(2026, 7, 6),
       {"alias/20260706T140000Z", "khal-weekly/20260706T080000Z", "own-zone/20260706T043000Z"},
       {berlin(2026, 7, 6, 16), berlin(2026, 7, 6, 10), utc(2026, 7, 6, 4, 30)}},
      {"November",
       berlin(2026, 11, 2),
       {"alias/20261102T150000Z", "khal-weekly/20261102T090000Z", "own-zone/20261102T043000Z"},
       {berlin(2026, 11, 2, 16), berlin(2026, 11, 2, 10), utc(2026, 11, 2, 4, 30)}},
      {"November a year on",
       berlin(2027, 11, 1),
       {"alias/20271101T140000Z", "khal-weekly/20271101T090000Z", "own-zone/20271101T043000Z"},
       {berlin(2027, 11, 1, 15), berlin(2027, 11, 1, 10), utc(2027, 11, 1, 4, 30)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto events = eventsBetween(c.day, c.day.addingTimeInterval(86400));
    // The query returns events by start, and the three zones put 10:00 at different instants.
    // Sorting by identifier gives the fixed order alias, khal-weekly, own-zone that the expected
    // lists use.
    std::sort(events.begin(), events.end(),
              [](const EventPtr& a, const EventPtr& b) { return a->eventIdentifier() < b->eventIdentifier(); });
    EXPECT_EQ(identifiersOf(events), c.identifiers);
    // Stops here on a mismatch, since the loop below indexes both lists.
    ASSERT_EQ(events.size(), c.starts.size());
    for (size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i]->startDate, c.starts[i]) << c.identifiers[i].toStdString();
      EXPECT_EQ(events[i]->endDate, events[i]->startDate.addingTimeInterval(3600));
    }
  }
}

// Checks the written override as another reader would see it, using libical's built-in Berlin zone
// in place of the definition inside the file. If the store had converted through the file's
// definition, which stays at +02:00 in November, the local times written would be an hour off for
// such a reader.
TEST_F(EventKitRecurringEvents, AnOccurrenceMovedInAKnownZoneIsWhereASystemZoneReaderExpectsIt) {
  const QString path = collectionPath() + "/khal.ics";
  writeText(path, khalWeekly);
  const EventPtr november = store->eventWithIdentifier("khal-weekly/20261102T090000Z");
  ASSERT_TRUE(november);
  november->startDate = berlin(2026, 11, 2, 11);
  november->endDate = berlin(2026, 11, 2, 12);
  ASSERT_TRUE(store->saveEvent(november, Span::thisEvent).ok());

  icalcomponent* root = icalparser_parse_string(readText(path).toUtf8().constData());
  ASSERT_TRUE(root);
  icaltimezone* berlinZone = icaltimezone_get_builtin_timezone("Europe/Berlin");
  ASSERT_TRUE(berlinZone);
  // Takes just the clock reading from the property and interprets it in the built-in zone,
  // whatever the file's VTIMEZONE says. A stored 10:00 on 2 November thus becomes 09:00Z.
  const auto instant = [&](icalproperty* property) {
    return Date::since1970(static_cast<double>(
        icaltime_as_timet_with_zone(icalvalue_get_datetime(icalproperty_get_value(property)), berlinZone)));
  };
  int overrides = 0;
  for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
    icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
    // The series' own VEVENT has no RECURRENCE-ID and is skipped, leaving the override.
    if (!rid) continue;
    ++overrides;
    EXPECT_EQ(instant(rid), berlin(2026, 11, 2, 10));
    EXPECT_EQ(instant(icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY)), berlin(2026, 11, 2, 11));
    EXPECT_EQ(instant(icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY)), berlin(2026, 11, 2, 12));
  }
  icalcomponent_free(root);
  // Without this count the test would pass even if no override had been written, because the
  // checks inside the loop would not run.
  EXPECT_EQ(overrides, 1);
  const auto events = eventsBetween(berlin(2026, 11, 2), berlin(2026, 11, 3));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->startDate, berlin(2026, 11, 2, 11));
}

// SEQUENCE tells other calendar programs that the schedule changed. A new title leaves it at 3;
// new times raise it to 4. Moving one occurrence raises it in the override alone, while removing
// one changes the series' exceptions and so raises it in the series.
TEST_F(EventKitRecurringEvents, SequenceRisesWhenTimesOrTheRecurrenceChange) {
  const QString path = collectionPath() + "/sequenced.ics";
  const QString sequenced = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
                            "UID:sequenced\r\nDTSTAMP:20251201T000000Z\r\nSEQUENCE:3\r\n"
                            "DTSTART;TZID=Europe/Berlin:20260106T090000\r\n"
                            "DTEND;TZID=Europe/Berlin:20260106T100000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                            "SUMMARY:Plan\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  // Sorting puts RECURRENCE-ID ahead of the SEQUENCE lines and makes the result independent of the
  // order of components and properties in the file.
  const auto sequenceLines = [&] {
    QStringList lines;
    for (const QString& line : readText(path).split("\r\n"))
      if (line.startsWith("SEQUENCE") || line.startsWith("RECURRENCE-ID")) lines << line;
    lines.sort();
    return lines;
  };
  const struct {
    const char* name;
    std::function<foundation::Result<void>()> change;
    QStringList lines; // SEQUENCE and RECURRENCE-ID lines after the change, sorted
  } cases[] = {
      {"the title of the series",
       [&] {
         const EventPtr series = store->eventWithIdentifier("sequenced");
         series->title = QStringLiteral("Plan, renamed");
         return store->saveEvent(series, Span::futureEvents);
       },
       {"SEQUENCE:3"}},
      {"the series moved",
       [&] {
         const EventPtr series = store->eventWithIdentifier("sequenced");
         series->startDate = berlin(2026, 1, 6, 9, 30);
         series->endDate = berlin(2026, 1, 6, 10, 30);
         return store->saveEvent(series, Span::futureEvents);
       },
       {"SEQUENCE:4"}},
      {"an occurrence retitled",
       [&] {
         const EventPtr second = store->eventWithIdentifier("sequenced/20260113T080000Z");
         second->title = QStringLiteral("Plan, once");
         return store->saveEvent(second, Span::thisEvent);
       },
       {"RECURRENCE-ID;TZID=Europe/Berlin:20260113T090000", "SEQUENCE:3", "SEQUENCE:3"}},
      {"an occurrence moved",
       [&] {
         const EventPtr second = store->eventWithIdentifier("sequenced/20260113T080000Z");
         second->startDate = berlin(2026, 1, 14, 9);
         second->endDate = berlin(2026, 1, 14, 10);
         return store->saveEvent(second, Span::thisEvent);
       },
       {"RECURRENCE-ID;TZID=Europe/Berlin:20260113T090000", "SEQUENCE:3", "SEQUENCE:4"}},
      {"an occurrence removed",
       [&] {
         return store->removeEvent(store->eventWithIdentifier("sequenced/20260120T080000Z"), Span::thisEvent);
       },
       {"SEQUENCE:4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same text with SEQUENCE:3, overwriting what the previous case
    // saved.
    writeText(path, sequenced);
    ASSERT_TRUE(c.change().ok());
    EXPECT_EQ(sequenceLines(), c.lines) << readText(path).toStdString();
  }
}

// The RDATE has month 13, day 45 and hour 25, and the EXDATE names 30 February. A parser that
// rolled such values over into real dates could add a third occurrence, so the query spans the
// whole range of dates. The title filter drops the fixture's weekly series.
TEST_F(EventKitRecurringEvents, ARecurrenceDateThatNamesNoRealDayIsLeftOut) {
  writeText(collectionPath() + "/impossible.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:impossible\r\n"
            "DTSTAMP:20251201T000000Z\r\nDTSTART:20260105T080000Z\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n"
            "RDATE:20261345T256161Z\r\nEXDATE:20260230T080000Z\r\nSUMMARY:Twice\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
  QStringList identifiers;
  for (const auto& event : eventsBetween(Date::distantPast(), Date::distantFuture()))
    if (event->title == QStringLiteral("Twice")) identifiers << event->eventIdentifier();
  EXPECT_EQ(identifiers, (QStringList{"impossible/20260105T080000Z", "impossible/20260112T080000Z"}));
}

// A bare UID names the series itself, which therefore has no occurrence date and starts at
// DTSTART. Removing it with futureEvents takes all of its occurrences with it.
TEST_F(EventKitRecurringEvents, TheSeriesIsFoundByItsUidAndRemovedWhole) {
  const EventPtr series = store->eventWithIdentifier("weekly");
  ASSERT_TRUE(series);
  EXPECT_FALSE(series->occurrenceDate().has_value());
  EXPECT_EQ(series->startDate, berlin(2026, 1, 5, 9));
  ASSERT_TRUE(store->removeEvent(series, Span::futureEvents).ok());
  EXPECT_TRUE(january().empty());
}

// A series file with one VEVENT: `start` and `rule` as written after "DTSTART" and "RRULE:".
QString seriesFile(const QString& uid, const QString& start, const QString& rule) {
  return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:%1\r\n"
                        "DTSTAMP:20251201T000000Z\r\nDTSTART%2\r\nRRULE:%3\r\nSUMMARY:Series\r\n"
                        "END:VEVENT\r\nEND:VCALENDAR\r\n")
      .arg(uid, start, rule);
}

// Jumping ahead to a late window must keep the phase of the interval and the count. For example, 9
// March 2026 is 322 weeks after 6 January 2020, an even number, so INTERVAL=2 hits it and skips 2
// and 16 March. COUNT=400 from 1 January 2026 ends on 4 February 2027, so 5 February is absent
// although the window includes it. All-day keys are bare dates.
TEST_F(EventKitRecurringEvents, AWindowYearsAfterTheSeriesStartHoldsExactlyItsOccurrences) {
  const struct {
    const char* start;
    const char* rule;
    Date from;
    Date to;
    QStringList keys;
  } cases[] = {
      {";TZID=Europe/Berlin:20200106T090000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TH", berlin(2026, 3, 1),
       berlin(2026, 3, 22), {"20260309T080000Z", "20260312T080000Z"}},
      {";TZID=Europe/Berlin:20190531T180000", "FREQ=MONTHLY;BYDAY=-1FR", berlin(2026, 1, 1), berlin(2026, 4, 1),
       {"20260130T170000Z", "20260227T170000Z", "20260327T170000Z"}},
      {";TZID=Europe/Berlin:20160229T120000", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", berlin(2023, 1, 1),
       berlin(2029, 1, 1), {"20240229T110000Z", "20280229T110000Z"}},
      {":20251231T230000Z", "FREQ=HOURLY;INTERVAL=7", berlin(2026, 1, 10), berlin(2026, 1, 11),
       {"20260110T000000Z", "20260110T070000Z", "20260110T140000Z", "20260110T210000Z"}},
      {";TZID=Europe/Berlin:20251101T073000", "FREQ=DAILY;INTERVAL=3;UNTIL=20260310T000000Z",
       berlin(2026, 3, 1), berlin(2026, 4, 1), {"20260301T063000Z", "20260304T063000Z", "20260307T063000Z"}},
      {":20260101T001000Z", "FREQ=MINUTELY;INTERVAL=45", berlin(2026, 1, 20), berlin(2026, 1, 20, 4),
       {"20260119T232500Z", "20260120T001000Z", "20260120T005500Z", "20260120T014000Z", "20260120T022500Z"}},
      {";TZID=Europe/Berlin:20190315T080000", "FREQ=MONTHLY;INTERVAL=5;BYMONTHDAY=15", berlin(2026, 1, 1),
       berlin(2027, 1, 1), {"20260415T060000Z", "20260915T060000Z"}},
      {";TZID=Europe/Berlin:20110704T100000", "FREQ=YEARLY;INTERVAL=3", berlin(2025, 1, 1), berlin(2030, 1, 1),
       {"20260704T080000Z", "20290704T080000Z"}},
      {";TZID=Europe/Berlin:20200108T090000", "FREQ=WEEKLY;INTERVAL=3", berlin(2026, 3, 1), berlin(2026, 4, 15),
       {"20260304T080000Z", "20260325T080000Z"}},
      {";VALUE=DATE:20200101", "FREQ=DAILY;INTERVAL=10", berlin(2026, 2, 1), berlin(2026, 3, 1),
       {"20260208", "20260218", "20260228"}},
      {":20260101T000000", "FREQ=DAILY;COUNT=400", berlin(2027, 2, 3), berlin(2027, 2, 6),
       {"20270202T230000Z", "20270203T230000Z"}},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Every case gets its own UID and file, and earlier files stay in place, so results are
    // filtered by UID. The slash in the prefix keeps series1 from also matching series10.
    const QString uid = QStringLiteral("series%1").arg(n++);
    writeText(collectionPath() + '/' + uid + ".ics", seriesFile(uid, c.start, c.rule));
    QStringList expected;
    for (const QString& key : c.keys) expected << uid + '/' + key;
    QStringList found;
    for (const auto& event : eventsBetween(c.from, c.to))
      if (event->eventIdentifier().startsWith(uid + '/')) found << event->eventIdentifier();
    EXPECT_EQ(found, expected) << c.rule;
    // The lookup has to reach the same late occurrence on its own, without a window, and give back
    // the identical identifier. The assertion guards the dereference that follows.
    ASSERT_TRUE(store->eventWithIdentifier(expected.front())) << c.rule;
    EXPECT_EQ(store->eventWithIdentifier(expected.front())->eventIdentifier(), expected.front()) << c.rule;
  }
}

// A rule that fires every second would put about 2.6 million events into a month. Expansion stops
// at 5000 per window, counted from the window's start, and logs that once.
TEST_F(EventKitRecurringEvents, ASecondlySeriesGivesAWindowAtMostTheBoundWithOneLogLine) {
  writeText(collectionPath() + "/secondly.ics",
            seriesFile("secondly", ":20260101T000000Z", "FREQ=SECONDLY"));
  // Must exist before the first query, as that is the one expected to log.
  foundation::LogCapture log;
  const auto countIn = [&](Date from, Date to) {
    int count = 0;
    std::optional<Date> first;
    for (const auto& event : eventsBetween(from, to)) {
      if (!event->eventIdentifier().startsWith("secondly/")) continue;
      if (!first) first = event->startDate;
      ++count;
    }
    return std::pair{count, first};
  };
  const auto [count, first] = countIn(berlin(2030, 6, 1), berlin(2030, 7, 1));
  EXPECT_EQ(count, 5000);
  EXPECT_EQ(first, berlin(2030, 6, 1)); // from the window's start, not the series'
  // The log line gives just the length of the file's path, so the path itself stays out of the
  // log.
  const QString line = QStringLiteral(
      "Showing only the first 5000 occurrences of a recurring event in this window: <private: %1 chars>");
  EXPECT_EQ(log.lines(), QStringList{line.arg((collectionPath() + "/secondly.ics").size())});

  // The same window again is answered from the kept expansion: no new line.
  const auto expansions = EventStore::statistics().seriesExpansions;
  EXPECT_EQ(countIn(berlin(2030, 6, 1), berlin(2030, 7, 1)).first, 5000);
  EXPECT_EQ(EventStore::statistics().seriesExpansions, expansions);
  EXPECT_EQ(log.lines().size(), 1);
  // A window smaller than the bound holds every second.
  EXPECT_EQ(countIn(berlin(2030, 6, 1, 12), berlin(2030, 6, 1, 12, 10)).first, 600);
  // 10:00Z is 12:00 in Berlin, 43,200 seconds into the June window and so far beyond the 5000
  // occurrences kept for it. The lookup must still find it, and without logging again.
  ASSERT_TRUE(store->eventWithIdentifier("secondly/20300601T100000Z"));
  EXPECT_EQ(log.lines().size(), 1);
}

// The expansion counter is shared by the whole process, so the test compares differences from
// `before` instead of absolute values; other tests may already have raised it.
TEST_F(EventKitRecurringEvents, AnUnchangedFileIsNotExpandedAgain) {
  const auto expansions = [] { return EventStore::statistics().seriesExpansions; };
  const auto before = expansions();
  ASSERT_EQ(january().size(), 4u);
  EXPECT_EQ(expansions(), before + 1);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(january().size(), 4u);
  EXPECT_EQ(expansions(), before + 1);
  // Another store of the process shares the expansion.
  EventStore other;
  EXPECT_EQ(other.eventsMatchingPredicate(
                     other.predicateForEventsWithStartDate(berlin(2026, 1, 1), berlin(2026, 2, 1), std::nullopt))
                .size(),
            4u);
  EXPECT_EQ(expansions(), before + 1);

  // Changed by another program: the new version is expanded once.
  const QString path = collectionPath() + "/weekly.ics";
  // The new text has the same length as the old, so a change in file size alone would not reveal
  // the edit. With COUNT=2, just 5 and 12 January remain.
  writeText(path, readText(path).replace("COUNT=6", "COUNT=2"));
  EXPECT_EQ(january().size(), 2u);
  EXPECT_EQ(january().size(), 2u);
  EXPECT_EQ(expansions(), before + 2);
}

} // namespace
} // namespace eventkit::testing
