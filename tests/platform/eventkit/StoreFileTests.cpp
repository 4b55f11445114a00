/*
 * Checks how the event store treats the files beneath it, by playing the other program: a test
 * writes, edits, links, locks or deletes files directly, then asks the store for its events and
 * reminders and reads the files back. Most tests follow one path: raw text goes to disk, an item
 * is fetched by UID or by a date range, it is changed and saved, and the bytes on disk are
 * compared. Saves must keep what the store does not model, or fail and leave the file as it was.
 * Where entries are skipped, a log capture has to be alive before the first query that meets them,
 * because repeated queries are expected to add no second line.
 */
#include "StoreFixture.h"

#include "TestEnvironment.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <libical/ical.h>

#include <algorithm>
#include <functional>

#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace eventkit::testing {
namespace {

using foundation::Date;

// The tests share the fixture's store and its default calendar. Files are put straight into that
// calendar's folder, so the store has to discover them by itself at the next query.
class EventKitStoreFiles : public StoreFixture {
protected:
  // Asks the store for the folder on each call, so the path follows the default calendar's
  // identifier rather than a fixed name.
  QString calendarFolder() const {
    return store->calendarsFolder() + '/' + defaultCalendar().calendarIdentifier;
  }
  // Takes the store as an argument so that a test with two stores can query either of them. The
  // window runs from 2025 to 2027, around the January 2026 dates used here; an item misread to a
  // date outside it would not show up.
  std::vector<EventPtr> all(EventStore& from) {
    return from.eventsMatchingPredicate(
        from.predicateForEventsWithStartDate(berlin(2025, 1, 1), berlin(2027, 1, 1), std::nullopt));
  }
};

// One event with things a save could easily lose: a calendar-level X property, two CATEGORIES
// lines of which one holds two values, an attendee with parameters, an alarm, and a VJOURNAL
// beside the event under a UID of its own.
const char* richEvent = "BEGIN:VCALENDAR\r\n"
                        "VERSION:2.0\r\n"
                        "PRODID:-//Other Calendar//EN\r\n"
                        "X-WR-CALNAME:Mine\r\n"
                        "BEGIN:VEVENT\r\n"
                        "UID:rich\r\n"
                        "DTSTAMP:20251201T000000Z\r\n"
                        "DTSTART:20260105T080000Z\r\n"
                        "DTEND:20260105T090000Z\r\n"
                        "SUMMARY:Team\r\n"
                        "CATEGORIES:Work,Family\r\n"
                        "CATEGORIES:Solo\r\n"
                        "RESOURCES:Projector,Room 4\r\n"
                        "ATTENDEE;CN=Ann;ROLE=REQ-PARTICIPANT:mailto:ann@example.org\r\n"
                        "X-OTHER-APP-FLAG;X-MODE=strict:kept\r\n"
                        "LOCATION:Room 4\r\n"
                        "BEGIN:VALARM\r\n"
                        "ACTION:DISPLAY\r\n"
                        "DESCRIPTION:Reminder\r\n"
                        "TRIGGER:-PT15M\r\n"
                        "END:VALARM\r\n"
                        "END:VEVENT\r\n"
                        "BEGIN:VJOURNAL\r\n"
                        "UID:rich-notes\r\n"
                        "DTSTAMP:20251201T000000Z\r\n"
                        "X-DATA:42\r\n"
                        "END:VJOURNAL\r\n"
                        "END:VCALENDAR\r\n";

// Only title and notes are changed, so every other property, parameter and component has to come
// through the rewrite from the file itself.
TEST_F(EventKitStoreFiles, WhatTheLayerDoesNotUnderstandSurvivesASave) {
  const QString path = calendarFolder() + "/rich.ics";
  writeText(path, richEvent);
  const EventPtr event = store->eventWithIdentifier("rich");
  ASSERT_TRUE(event);
  event->title = QStringLiteral("Team, renamed");
  event->notes = QStringLiteral("Agenda");
  ASSERT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
  const QString text = readText(path);
  // Looks for pieces of text rather than comparing whole files, since a rewrite may reorder or
  // refold lines. The line ends after the CATEGORIES and RESOURCES values prove that nothing was
  // appended to them.
  for (const char* kept :
       {"X-WR-CALNAME:Mine", "CATEGORIES:Work,Family\r\n", "CATEGORIES:Solo\r\n",
        "RESOURCES:Projector,Room 4\r\n", "ATTENDEE;CN=Ann;ROLE=REQ-PARTICIPANT:mailto:ann@example.org",
        "X-OTHER-APP-FLAG;X-MODE=strict:kept", "LOCATION:Room 4", "BEGIN:VALARM", "TRIGGER:-PT15M",
        "DESCRIPTION:Reminder", "BEGIN:VJOURNAL", "UID:rich-notes", "X-DATA:42"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(kept))) << kept << "\n" << text.toStdString();
  // The counts catch what the search above cannot: lines split per value would give three
  // CATEGORIES and two RESOURCES, and merged ones a single CATEGORIES.
  EXPECT_EQ(text.count("CATEGORIES"), 2) << text.toStdString();
  EXPECT_EQ(text.count("RESOURCES"), 1) << text.toStdString();
  // The comma typed into the title is escaped in the file, because a bare comma is written as a
  // backslash and a comma in iCalendar text.
  EXPECT_TRUE(text.contains("SUMMARY:Team\\, renamed"));
  EXPECT_TRUE(text.contains("DESCRIPTION:Agenda"));
  EXPECT_EQ(store->eventWithIdentifier("rich")->notes, QStringLiteral("Agenda"));
}

// In a list value an escaped comma belongs to the value and a bare one separates values:
// "Work\,Home,Family" is two categories, not three. Unescaping and joining again without escapes
// would change the list.
TEST_F(EventKitStoreFiles, ListValuesKeepTheirEscapesThroughARewrite) {
  const QString path = calendarFolder() + "/lists.ics";
  // 96 bytes long in UTF-8, so it has to be folded, both in the input and again by the save.
  const QString longLine = "CATEGORIES:Gardening\\, vegetables,Gardening\\, flowers,Kitchen\\; pantry,"
                           "Reading\\, evenings,Cafés";
  const QStringList lines = {"CATEGORIES:Work\\,Home,Family", "CATEGORIES:Solo\\, really",
                             "CATEGORIES:C:\\\\Temp,Other", "RESOURCES:Projector\\;HD,Room 4", longLine};
  QString folded;
  for (const QString& line : lines) {
    const QByteArray utf8 = line.toUtf8();
    // Folds by bytes: 75 in the first piece, then 74 after the leading space, which makes 75
    // again. The long line is cut once, at byte 75 inside "Reading". Each piece is decoded
    // separately, so a cut must not fall within a character of several bytes such as the é; keep
    // that in mind when changing the values.
    for (qsizetype at = 0; at < utf8.size(); at += at == 0 ? 75 : 74)
      folded += QString::fromUtf8((at == 0 ? "" : " ") + utf8.mid(at, at == 0 ? 75 : 74)) + "\r\n";
  }
  writeText(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:lists\r\n"
                  "DTSTAMP:20251201T000000Z\r\nDTSTART:20260105T080000Z\r\nSUMMARY:Team\r\n" +
                      folded + "END:VEVENT\r\nEND:VCALENDAR\r\n");
  const EventPtr event = store->eventWithIdentifier("lists");
  ASSERT_TRUE(event);
  event->title = QStringLiteral("Team, renamed");
  ASSERT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
  const QString text = readText(path);
  // Undoes the folding first, since the save may break a line anywhere and a value could otherwise
  // be missed.
  const QString unfolded = QString(text).remove("\r\n ");
  for (const QString& line : lines)
    EXPECT_TRUE(unfolded.contains(line + "\r\n")) << line.toStdString() << "\n" << text.toStdString();
  // Three short CATEGORIES lines and the long one, so neither merged nor split.
  EXPECT_EQ(text.count("CATEGORIES"), 4) << text.toStdString();
  // Measured in bytes, not characters: iCalendar limits a line to 75 octets without its line
  // break.
  for (const QString& physical : text.split("\r\n"))
    EXPECT_LE(physical.toUtf8().size(), 75) << physical.toStdString();
  EXPECT_TRUE(strictProblems(text.toUtf8()).isEmpty()) << text.toStdString();
}

// Notes that begin or end with blanks keep them however the line is folded:
// at CRLF or a bare LF, with a space or a tab, or twice in a row.
TEST_F(EventKitStoreFiles, BlankEdgedNotesFoldedInAnyWayKeepTheirBlanks) {
  // Unfolding removes the line break and exactly one blank after it; any further blank is part of
  // the notes. In "crlf-space" the second line starts with two spaces: one goes and one stays,
  // giving "  two lead ". In "twice" the middle line is only a fold, so " a", nothing and "b "
  // join to " ab ".
  const struct {
    const char* name;
    const char* description; // the file's lines from DESCRIPTION on
    QString notes;
  } cases[] = {
      {"crlf-space", "DESCRIPTION:  two\r\n  lead \r\n", "  two lead "},
      {"crlf-tab", "DESCRIPTION:\r\n\t tab\r\n\t end  \r\n", " tab end  "},
      {"lf-space", "DESCRIPTION: bare\n  lf \n", " bare lf "},
      {"lf-tab", "DESCRIPTION:x \n\t \r\n", "x  "},
      {"twice", "DESCRIPTION: a\r\n \r\n b \r\n", " ab "},
  };
  for (const auto& c : cases)
    writeText(calendarFolder() + '/' + c.name + ".ics",
              QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:%1\r\n"
                             "DTSTAMP:20251201T000000Z\r\nDTSTART:20260105T080000Z\r\nSUMMARY:Folded\r\n"
                             "X-ORVEL-TEST-BROKEN:bare line feeds\r\n")
                      .arg(c.name) +
                  c.description + "END:VEVENT\r\nEND:VCALENDAR\r\n");
  for (const auto& c : cases) {
    const EventPtr event = store->eventWithIdentifier(c.name);
    ASSERT_TRUE(event) << c.name;
    EXPECT_EQ(event->notes, c.notes) << c.name;
  }
}

// Notes of many megabytes on one unfolded line, as some programs write them:
// read whole, and written back folded.
TEST_F(EventKitStoreFiles, NotesOnOneLongUnfoldedLineAreReadWhole) {
  // Holds each character that needs an escape (comma, semicolon, backslash, line feed) as well as
  // characters of two and three bytes, so that wherever a reader or writer cuts the text, some cut
  // is likely to hit a delicate spot.
  const QString piece = QStringLiteral("Tag f\u00FCr Tag, Seite; ein Satz \\ mit \u2600 und\n");
  const QString notes = piece.repeated(24'000'000 / piece.toUtf8().size()); // 24 MB
  QByteArray escaped = notes.toUtf8();
  // The backslash has to be doubled first. Done later, it would also double the backslashes that
  // the other replacements put in, and a comma would come back with a stray backslash before it.
  escaped.replace("\\", "\\\\").replace(",", "\\,").replace(";", "\\;").replace("\n", "\\n");
  const QString path = calendarFolder() + "/long.ics";
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:long\r\n"
             "DTSTAMP:20251201T000000Z\r\nDTSTART:20260105T080000Z\r\nSUMMARY:Long\r\nDESCRIPTION:" +
             escaped + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  file.close();

  const EventPtr event = store->eventWithIdentifier("long");
  ASSERT_TRUE(event);
  // Compares inside EXPECT_TRUE so that a failure prints the length and not both texts of 24 MB.
  EXPECT_TRUE(event->notes == notes) << "notes of " << event->notes.value_or("").size() << " characters";
  event->title = QStringLiteral("Long, renamed");
  ASSERT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
  // Folded, the file's lines are short enough for libical's own parser.
  icalcomponent* saved = icalparser_parse_string(foundation::readFile(path).data.constData());
  // The description belongs to the parsed tree, so it is compared before the tree is freed. A
  // missing event fails the check instead of being dereferenced.
  icalcomponent* written = icalcomponent_get_first_component(saved, ICAL_VEVENT_COMPONENT);
  EXPECT_TRUE(written && QString::fromUtf8(icalcomponent_get_description(written)) == notes);
  icalcomponent_free(saved);
}

// The event itself reads well and is shown, yet saving it would drop the unknown component next to
// it. The save therefore has to fail with its own error code and leave the text exactly as it was.
TEST_F(EventKitStoreFiles, AFileWithAComponentLibicalWouldDropIsNotRewritten) {
  const QString path = calendarFolder() + "/xcomp.ics";
  const QString original =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:xcomp\r\n"
      "DTSTAMP:20251201T000000Z\r\nDTSTART:20260105T080000Z\r\nSUMMARY:Keep\r\nEND:VEVENT\r\n"
      "BEGIN:X-OTHER-COMPONENT\r\nX-DATA:42\r\nEND:X-OTHER-COMPONENT\r\nEND:VCALENDAR\r\n";
  writeText(path, original);
  const EventPtr event = store->eventWithIdentifier("xcomp");
  ASSERT_TRUE(event);
  event->title = QStringLiteral("Changed");
  const auto saved = store->saveEvent(event, Span::thisEvent);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().code, EventStore::fileNotUnderstood);
  EXPECT_EQ(readText(path), original);
}

// The event in memory dates from before the other program's edit, so both saving and removing it
// would destroy that edit. Both must be refused until the item is fetched again.
TEST_F(EventKitStoreFiles, AChangeByAnotherProgramIsNeverOverwritten) {
  const EventPtr event = saveNewEvent(QStringLiteral("Mine"), berlin(2026, 1, 2, 8), berlin(2026, 1, 2, 9));
  const QString path = fileOf(event->calendarItemIdentifier());
  // "Mine" and "Ours" have the same length, so comparing file sizes cannot reveal the change.
  const QString theirs = readText(path).replace("SUMMARY:Mine", "SUMMARY:Ours");
  struct Case {
    const char* name;
    std::function<foundation::Result<void>()> operation;
  } cases[] = {
      {"save",
       [&] {
         event->title = QStringLiteral("Mine again");
         return store->saveEvent(event, Span::thisEvent);
       }},
      {"removal", [&] { return store->removeEvent(event, Span::thisEvent); }},
  };
  writeText(path, theirs); // same size as before, in place
  // Both cases use the same outdated event. The refused save must not refresh it or adopt the new
  // file state, or the removal after it would go through.
  for (const auto& c : cases) {
    const auto result = c.operation();
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().code, EventStore::itemChangedElsewhere) << c.name;
    EXPECT_TRUE(result.error().message.contains("changed by another program")) << c.name;
    EXPECT_EQ(readText(path), theirs) << c.name;
  }
  // Read again, the item saves.
  const EventPtr fresh = store->eventWithIdentifier(event->eventIdentifier());
  EXPECT_EQ(fresh->title, QStringLiteral("Ours"));
  fresh->title = QStringLiteral("Merged");
  EXPECT_TRUE(store->saveEvent(fresh, Span::thisEvent).ok());
}

// A save of an item whose file is gone must report it as not found. Writing the file anew would
// bring back what was deleted elsewhere, which is why the reminders folder has to stay empty.
TEST_F(EventKitStoreFiles, AnItemDeletedElsewhereFailsToSave) {
  const ReminderPtr reminder = saveNewReminder(QStringLiteral("Task"), std::nullopt);
  QFile::remove(fileOf(reminder->calendarItemIdentifier()));
  reminder->isCompleted = true;
  const auto saved = store->saveReminder(reminder, true);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().code, EventStore::itemNotFound);
  EXPECT_TRUE(icsFiles(store->remindersFolder()).isEmpty());
}

// The form in which the expected log lines show a path: only its length, so a path of 40
// characters becomes "<private: 40 chars>". Two paths of equal length look the same in it, and a
// test can tell them apart only by the message before them.
QString masked(const QString& value) { return QStringLiteral("<private: %1 chars>").arg(value.size()); }

// Three ways to be unreadable: text that is no calendar, a start with month 13, day 45 and hour
// 25, and an event without any start. None may hide the good event beside them.
TEST_F(EventKitStoreFiles, AFileThatCannotBeParsedIsSkippedWithOneLogLine) {
  saveNewEvent(QStringLiteral("Fine"), berlin(2026, 1, 2, 8), berlin(2026, 1, 2, 9));
  const QString badStart = calendarFolder() + "/badstart.ics";
  const QString broken = calendarFolder() + "/broken.ics";
  const QString noStart = calendarFolder() + "/nostart.ics";
  const QByteArray garbage = "X-ORVEL-TEST-BROKEN\r\nthis is not a calendar\r\n";
  const QString impossibleStart =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:badstart\r\n"
      "DTSTAMP:20251201T000000Z\r\nDTSTART:20261345T256161Z\r\nSUMMARY:Never\r\nX-ORVEL-TEST-BROKEN:1\r\n"
      "END:VEVENT\r\nEND:VCALENDAR\r\n";
  writeText(badStart, impossibleStart);
  writeText(broken, QString::fromUtf8(garbage));
  writeText(noStart, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:nostart\r\n"
                     "DTSTAMP:20251201T000000Z\r\nX-ORVEL-TEST-BROKEN:1\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  // Capturing starts before either store is asked about the bad files. Two stores and several
  // queries then read the same folder, and still each file may be named only once.
  foundation::LogCapture log;
  EventStore other;
  EXPECT_EQ(all(other).size(), 1u);
  EXPECT_EQ(all(*store).size(), 1u);
  // The widest possible range, so that an impossible start misread as some far-off date would show
  // up as a second event.
  const auto everything = store->eventsMatchingPredicate(
      store->predicateForEventsWithStartDate(Date::distantPast(), Date::distantFuture(), std::nullopt));
  EXPECT_EQ(everything.size(), 1u);
  EXPECT_FALSE(store->eventWithIdentifier("badstart"));
  EXPECT_EQ(log.lines(), (QStringList{"Skipping a calendar file that cannot be read: " + masked(badStart),
                                      "Skipping a calendar file that cannot be read: " + masked(broken),
                                      "Skipping a calendar file that cannot be read: " + masked(noStart)}));
  EXPECT_EQ(readText(broken).toUtf8(), garbage);
  EXPECT_EQ(readText(badStart), impossibleStart);
}

// These files can be read well enough to show the event, but not to write it back without loss.
// Text that is not UTF-8 is shown with U+FFFD in place of the bad byte, and saving that would
// replace the original byte for good.
TEST_F(EventKitStoreFiles, AFileWithPartsThatCannotBeReadIsShownButNotRewritten) {
  const struct {
    const char* name;
    // Kept as raw bytes because a QString cannot hold the lone 0xE9 and give it back unchanged.
    QByteArray bytes;
    QString title;
  } cases[] = {
      {"a value libical cannot parse",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:odd\r\n"
       "DTSTAMP:20251201T000000Z\r\nDTSTART:20260105T080000Z\r\nX-ORVEL-TEST-BROKEN:1\r\n"
       "GEO:not-a-position\r\nSUMMARY:Odd\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
       QStringLiteral("Odd")},
      {"text that is not UTF-8",
       "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:latin1\r\n"
       "DTSTAMP:20251201T000000Z\r\nDTSTART:20260105T080000Z\r\nSUMMARY:Caf\xe9\r\n"
       "END:VEVENT\r\nEND:VCALENDAR\r\n",
       QStringLiteral("Caf\uFFFD")},
  };
  for (const auto& c : cases) {
    const QString path = calendarFolder() + '/' + c.name + ".ics";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    const auto shown = all(*store);
    // Searched by title because the file of the case before stays in the folder, so the second
    // round lists two events.
    const auto event =
        std::find_if(shown.begin(), shown.end(), [&](const EventPtr& e) { return e->title == c.title; });
    ASSERT_NE(event, shown.end()) << c.name;
    (*event)->title = QStringLiteral("Changed");
    const auto saved = store->saveEvent(*event, Span::thisEvent);
    ASSERT_FALSE(saved.ok()) << c.name;
    EXPECT_EQ(saved.error().code, EventStore::fileNotUnderstood) << c.name;
    EXPECT_EQ(saved.error().message,
              QStringLiteral("The calendar file has parts that cannot be read, so it is left unchanged."));
    EXPECT_EQ(foundation::readFile(path).data, c.bytes) << c.name;
  }
}

// The UID is also the title, so a test can tell from the titles alone which items were loaded.
// Both values go in with one arg call, which leaves a percent sign inside a UID untouched.
QString itemText(const QString& uid, const char* kind = "VEVENT") {
  return QStringLiteral("BEGIN:%1\r\nUID:%2\r\nDTSTAMP:20251201T000000Z\r\nDTSTART:20260105T080000Z\r\n"
                        "SUMMARY:%2\r\nEND:%1\r\n")
      .arg(QString::fromUtf8(kind), uid);
}

// Wraps complete components; several can be joined in one string to make a file of more than one
// item.
QString calendarText(const QString& items) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n" + items + "END:VCALENDAR\r\n";
}

// Each case adds one odd entry and expects exactly one log line about it, and no events apart from
// those listed in the case.
TEST_F(EventKitStoreFiles, EveryEntryThatIsSkippedIsNamedInOneLogLine) {
  const QString root = store->calendarsFolder();
  const QString loaded = calendarFolder();
  // The target is stored as written and resolved from the folder of the link: "self.ics" inside
  // "new" leads to itself, and "." directly under the root leads to the root. A failed assertion
  // here leaves only the lambda, not the test.
  const auto link = [](const QString& target, const QString& path) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
  };
  const struct {
    const char* name;
    std::function<void()> make;
    QString line;
    QString path; // the entry named, also removed after the case
    // Titles still expected despite the skipping. Only the file with two UIDs has one: its first
    // UID is kept and its second left out.
    QStringList shown = {};
  } cases[] = {
      {"a link to itself", [&] { link("self.ics", root + "/new/self.ics"); },
       "Skipping a link that leads nowhere: ", root + "/new/self.ics"},
      {"a link to nothing", [&] { link("missing.ics", root + "/new/gone.ics"); },
       "Skipping a link that leads nowhere: ", root + "/new/gone.ics"},
      {"a link to nothing in a calendar already read", [&] { link("missing.ics", loaded + "/gone.ics"); },
       "Skipping a link that leads nowhere: ", loaded + "/gone.ics"},
      {"a folder named like an item", [&] { QDir().mkpath(root + "/new/folder.ics"); },
       "Skipping a folder named like a calendar item: ", root + "/new/folder.ics"},
      {"a calendar folder linking to its root", [&] { link(".", root + "/loop"); },
       "Skipping a calendar folder that loops back into its root: ", root + "/loop"},
      {"a calendar folder linking to itself", [&] { link("self", root + "/self"); },
       "Skipping a link that leads nowhere: ", root + "/self"},
      {"a reminder in a calendar",
       [&] { writeText(root + "/new/task.ics", calendarText(itemText("task", "VTODO"))); },
       "Skipping a reminder in a folder of calendars: ", root + "/new/task.ics"},
      {"a file with two UIDs",
       [&] { writeText(root + "/new/two.ics", calendarText(itemText("first") + itemText("second"))); },
       "Skipping the items of a second UID in a calendar file: ",
       root + "/new/two.ics",
       {"first"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made afresh for each case, since the end of the loop removes it and a link cannot be made in
    // a folder that does not exist.
    QDir().mkpath(root + "/new");
    foundation::LogCapture log;
    c.make();
    const auto events = all(*store);
    EXPECT_EQ(log.lines(), QStringList{c.line + masked(c.path)});
    QStringList titles;
    for (const auto& event : events) titles << event->title;
    EXPECT_EQ(titles, c.shown);
    // Removing a link takes away the link and not what it leads to. The recursive removal runs
    // only when that fails, as it does for a real folder; followed through the link "loop" it
    // would empty the whole root.
    QFile::remove(c.path) || QDir(c.path).removeRecursively();
    QDir(root + "/new").removeRecursively();
    // One more query lets the store notice that the entries are gone before the next case.
    // Whatever it logs goes to this round's capture, which has been checked already.
    all(*store);
  }
}

// While it lives, this thread and the threads it makes are refused what
// the file modes refuse, as a user other than root is: root's overrides of
// them are dropped from its effective capabilities.
class ModesApply {
public:
  // Only the effective set is reduced. The permitted set keeps both capabilities, and that is what
  // allows the destructor to raise them again. Both have numbers below 32, so they lie in the
  // first of the two words.
  ModesApply() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    ::syscall(SYS_capset, &header_, dropped);
  }
  // Acts on the calling thread, so the object must be destroyed on the thread that made it.
  ~ModesApply() { ::syscall(SYS_capset, &header_, saved_); }
  // A copy would put the capabilities back when it died, while the first object was still meant to
  // hold them down.
  ModesApply(const ModesApply&) = delete;
  ModesApply& operator=(const ModesApply&) = delete;

private:
  // The process id 0 stands for the calling thread. Version 3 of the interface splits 64
  // capability bits over two structures, hence the arrays of two.
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2]{};
};

// A calendar folder and a folder of reminder lists that cannot be read are
// each shown empty and named in one log line; once readable, their items show.
TEST_F(EventKitStoreFiles, AFolderThatCannotBeReadIsNamedInOneLogLine) {
  const QString calendar = store->calendarsFolder() + "/locked";
  const QString list = store->remindersFolder() + "/locked list";
  writeText(calendar + "/inside.ics", calendarText(itemText("inside")));
  writeText(list + "/task.ics", calendarText(itemText("task", "VTODO")));
  const auto reminders = [&] {
    return store->remindersMatchingPredicate(store->predicateForRemindersInCalendars(std::nullopt))->size();
  };
  {
    // The capabilities have to be dropped before the first query, since root could otherwise read
    // the folders whatever their modes.
    ModesApply modes;
    QFile::setPermissions(calendar, {});
    QFile::setPermissions(list, {});
    foundation::LogCapture log;
    EXPECT_TRUE(all(*store).empty());
    EXPECT_EQ(reminders(), 0u);
    // Asked a second time to show that a folder that stays locked is not logged again.
    EXPECT_TRUE(all(*store).empty());
    EXPECT_EQ(reminders(), 0u);
    EXPECT_EQ(log.lines(), (QStringList{"Skipping a calendar folder that cannot be read: " + masked(calendar),
                                        "Skipping a calendar folder that cannot be read: " + masked(list)}));
    // The calendar itself stays in the list under its folder name; only its contents are missing.
    const auto titles = store->calendarsForEntityType(EntityType::event);
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const Calendar& c) { return c.title == "locked"; }));
  }
  // The execute bit is needed as well: without it the names in a folder can be listed but the
  // files cannot be opened.
  const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  QFile::setPermissions(calendar, owner);
  QFile::setPermissions(list, owner);
  EXPECT_EQ(all(*store).size(), 1u);
  EXPECT_EQ(reminders(), 1u);
}

// A root that is a file gives no access to its kind, and is named in one
// log line however many stores are made; the other kind is served.
TEST(EventKitRootThatIsAFile, IsNamedInOneLogLine) {
  const struct {
    const char* setting;
    EntityType type;
    const char* line;
  } cases[] = {
      {"calendarsFolder", EntityType::event, "Skipping a folder of calendars that is a file: "},
      {"remindersFolder", EntityType::reminder, "Skipping a folder of reminder lists that is a file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    const QString blocker = testsupport::temporaryHome() + "/" + c.setting + ".file";
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The setting has to point at the file before any store is made, so this test does without the
    // fixture and its ready-made store.
    foundation::ScopedSetting root(QString::fromUtf8(c.setting), blocker);
    foundation::ManualClock clock;
    foundation::LogCapture log;
    {
      // Two stores meet the same file, and both are gone before the log is compared, so a line
      // written by the second or at destruction would be counted too.
      EventStore first;
      EventStore second;
      EXPECT_TRUE(first.calendarsForEntityType(c.type).empty());
      // The other kind keeps its usual root and must still offer one calendar, so a bad root for
      // events does not cost the reminders, nor the reverse.
      const EntityType other = c.type == EntityType::event ? EntityType::reminder : EntityType::event;
      EXPECT_EQ(second.calendarsForEntityType(other).size(), 1u);
    }
    EXPECT_EQ(log.lines(), QStringList{c.line + masked(blocker)});
    // The file in the way must still be there and empty, neither replaced by a folder nor written
    // to.
    EXPECT_EQ(foundation::readFile(blocker).data, QByteArray());
  }
}

// Runs `writeFileAtomically(path, 4 MiB)` in a child that the kernel kills
// once its file passes 64 KiB, as a crash cuts a write off; returns the
// temporary the write left.
QString cutOffWrite(const QString& path) {
  // Hidden files are listed too, so a temporary whose name starts with a dot is found. Comparing
  // the names before and after finds it without knowing how the writer names it.
  const QStringList before = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
  const pid_t child = ::fork();
  if (child == 0) {
    // The limit is set in the child alone. Passing it raises SIGXFSZ, which by default ends the
    // process at once, so no cleanup of the writer runs. If the write did finish, the child would
    // exit normally and the check of the signal below would fail.
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    foundation::writeFileAtomically(path, QByteArray(4 * 1024 * 1024, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
  QStringList left = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
  // Removes the names known before, which must leave exactly one: the temporary. The target itself
  // must not appear, as the write was cut off before it could be put in place.
  for (const QString& name : before) left.removeOne(name);
  EXPECT_EQ(left.size(), 1);
  return QFileInfo(path).path() + '/' + left.value(0);
}

// A temporary goes only if it belongs to a file the store writes (an item, "displayname" or
// "color") and is old enough. Ages of 11 and 9 minutes enclose the limit from both sides.
TEST_F(EventKitStoreFiles, LoadingACalendarRemovesItsOwnAbandonedTemporaries) {
  const QString folder = store->calendarsFolder() + "/synced";
  QDir().mkpath(folder);
  const QDateTime now = QDateTime::currentDateTime();
  struct Case {
    QString path;
    QDateTime modified;
    bool kept;
  };
  std::vector<Case> cases = {
      {cutOffWrite(folder + "/A1B2.ics"), now.addSecs(-11 * 60), false},
      {cutOffWrite(folder + "/displayname"), now.addSecs(-3600), false},
      {cutOffWrite(folder + "/color"), now.addSecs(-3600), false},
      {cutOffWrite(folder + "/C3D4.ics"), now.addSecs(-9 * 60), true}, // perhaps still being written
      {cutOffWrite(folder + "/notes.txt"), now.addSecs(-3600), true},  // not a file of the store
  };
  // Hidden files that the writer does not make.
  for (const char* name : {".A1B2.ics.Xq3ZpA", ".A1B2.ics.0123456789ABC", ".hidden.ics"}) {
    // These hold a complete event, so if the store read hidden files as items, they would show up
    // in the listing below.
    writeText(folder + '/' + name, calendarText(itemText("hidden")));
    cases.push_back({folder + '/' + name, now.addSecs(-3600), true});
  }
  for (const Case& c : cases) {
    // Times are set once all writing is done, because a write would renew them. Opening for
    // reading and writing keeps the contents, and Qt needs an open file to set its time.
    QFile file(c.path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(c.modified, QFileDevice::FileModificationTime));
  }
  writeText(folder + "/kept.ics", calendarText(itemText("kept")));
  // The query is what loads the folder and clears it up; until then all the temporaries are still
  // there.
  const auto events = all(*store);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->title, QStringLiteral("kept"));
  for (const Case& c : cases) EXPECT_EQ(QFile::exists(c.path), c.kept) << c.path.toStdString();
}

// The second store exists before anything is written, so it has to notice each change afterwards
// instead of finding it at its own start. The two stores take turns as writer and reader.
TEST_F(EventKitStoreFiles, StoresSeeEachOthersWritesAndOtherProgramsChanges) {
  EventStore second;
  const EventPtr mine =
      saveNewEvent(QStringLiteral("From the first"), berlin(2026, 1, 2, 8), berlin(2026, 1, 2, 9));
  const auto seen = all(second);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]->title, QStringLiteral("From the first"));
  seen[0]->title = QStringLiteral("From the second");
  ASSERT_TRUE(second.saveEvent(seen[0], Span::thisEvent).ok());
  EXPECT_EQ(all(*store)[0]->title, QStringLiteral("From the second"));

  writeText(calendarFolder() + "/synced.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sync//EN\r\nBEGIN:VEVENT\r\nUID:synced\r\n"
            "DTSTAMP:20251201T000000Z\r\nDTSTART:20260103T080000Z\r\nSUMMARY:Synced\r\nEND:VEVENT\r\n"
            "END:VCALENDAR\r\n");
  const QString newList = store->remindersFolder() + "/from-sync";
  // The line break at the end of the file is not part of the title, which is expected as plain
  // "Shopping".
  writeText(newList + "/displayname", "Shopping\n");
  writeText(newList + "/milk.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Sync//EN\r\nBEGIN:VTODO\r\n"
                                   "UID:milk\r\nDTSTAMP:20251201T000000Z\r\nSUMMARY:Milk\r\nEND:VTODO\r\n"
                                   "END:VCALENDAR\r\n");
  EXPECT_EQ(all(second).size(), 2u);
  EXPECT_EQ(store->calendarWithIdentifier("from-sync")->title, QStringLiteral("Shopping"));
  const auto shopping = *fetch(store->predicateForRemindersInCalendars(
      std::vector<Calendar>{*store->calendarWithIdentifier("from-sync")}));
  ASSERT_EQ(shopping.size(), 1u);
  EXPECT_EQ(shopping[0]->title, QStringLiteral("Milk"));
  // Only the name file changes here and no item does, and the store that did not ask for the title
  // before must give the new one.
  writeText(newList + "/displayname", "Groceries\n");
  EXPECT_EQ(second.calendarWithIdentifier("from-sync")->title, QStringLiteral("Groceries"));

  // The identifier from the first save still leads to the file, although the second store has
  // rewritten it under another title.
  QFile::remove(fileOf(mine->calendarItemIdentifier()));
  const auto left = all(*store);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->title, QStringLiteral("Synced"));
}

// Moving means the file leaves one calendar folder for another. The files are counted over all
// calendars, so a copy left behind in the old folder would make two.
TEST_F(EventKitStoreFiles, AnEventMovesToAnotherCalendarAsOneFile) {
  Calendar work = Calendar::calendarForEntityType(EntityType::event, *store);
  work.title = QStringLiteral("Work");
  // The calendar is saved before the event is assigned to it, so that its folder is there to
  // receive the file.
  ASSERT_TRUE(store->saveCalendar(work, true).ok());
  const EventPtr event = saveNewEvent(QStringLiteral("Moving"), berlin(2026, 1, 2, 8), berlin(2026, 1, 2, 9));
  event->calendar = work;
  ASSERT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
  const QStringList files = icsFiles(store->calendarsFolder());
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].contains(work.calendarIdentifier));
  // The identifier from before the move must still find the event, now in its new calendar.
  EXPECT_EQ(store->eventWithIdentifier(event->eventIdentifier())->calendar->title, QStringLiteral("Work"));
}

} // namespace
} // namespace eventkit::testing
