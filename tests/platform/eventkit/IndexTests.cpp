#include "StoreFixture.h"

#include "BusyWorkers.h"
#include "SecondProcess.h"
#include "TestEnvironment.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/StableHash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHashSeed>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <map>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace eventkit::testing {
namespace {

using foundation::Date;

QString eventFile(const QString& uid, const QString& summary, const QString& description) {
  return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:%1\r\n"
                        "DTSTAMP:20251201T000000Z\r\nDTSTART;TZID=Europe/Berlin:20260105T090000\r\n"
                        "DTEND;TZID=Europe/Berlin:20260105T100000\r\nSUMMARY:%2\r\nDESCRIPTION:%3\r\n"
                        "END:VEVENT\r\nEND:VCALENDAR\r\n")
      .arg(uid, summary, description);
}

// Starts as a new process would: the stores of this one gone, their
// in-memory indexes with them.
class EventKitIndex : public StoreFixture {
protected:
  void SetUp() override {
    calendar = store->calendarsFolder() + '/' + defaultCalendar().calendarIdentifier;
    list = store->remindersFolder() + '/' + defaultList().calendarIdentifier;
    writeText(calendar + "/plain.ics", eventFile("plain", "Walk", "By the river"));
    writeText(calendar + "/notes.ics", eventFile("notes", "Team", "The Quarterly Review ran over\\nÄrger über 𝔸"));
    writeText(calendar + "/series.ics",
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:series\r\n"
              "DTSTAMP:20251201T000000Z\r\nDTSTART;TZID=Europe/Berlin:20260106T070000\r\n"
              "DTEND;TZID=Europe/Berlin:20260106T073000\r\nRRULE:FREQ=DAILY;COUNT=5\r\n"
              "EXDATE;TZID=Europe/Berlin:20260108T070000\r\nSUMMARY:Run\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20251201T000000Z\r\n"
              "RECURRENCE-ID;TZID=Europe/Berlin:20260107T070000\r\n"
              "DTSTART;TZID=Europe/Berlin:20260107T080000\r\nDTEND;TZID=Europe/Berlin:20260107T083000\r\n"
              "SUMMARY:Run late\r\nDESCRIPTION:Slept in\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    writeText(list + "/task.ics",
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:task\r\n"
              "DTSTAMP:20251201T000000Z\r\nCREATED:20251201T000000Z\r\nDUE;VALUE=DATE:20260110\r\n"
              "SUMMARY:Seeds\r\nDESCRIPTION:Tomatoes\r\nEND:VTODO\r\nEND:VCALENDAR\r\n");
    restart();
    shown(); // both roots read, their indexes made
  }

  // In this process, with a new seed for qHash; a restart that must meet
  // what another process wrote runs in a second process (SecondProcess.h).
  void restart() {
    store.reset();
    QHashSeed::resetRandomGlobalSeed();
    store = std::make_unique<EventStore>();
  }

  // Waits until every item file changed more than two seconds ago, so a start
  // keeps its row as settled, not to be checked again.
  void settle() {
    qint64 latest = 0;
    for (const QString& path : icsFiles(store->calendarsFolder()) + icsFiles(store->remindersFolder())) {
      struct stat info {};
      ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
      latest = std::max({latest, qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000,
                         qint64(info.st_ctim.tv_sec) * 1000 + info.st_ctim.tv_nsec / 1'000'000});
    }
    const qint64 wait = latest + 2100 - QDateTime::currentMSecsSinceEpoch();
    if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
  }
  static quint64 parses() { return EventStore::statistics().filesParsed; }

  // Everything a query shows of the store, one line per item.
  QStringList shown() {
    QStringList lines;
    const auto describe = [](const CalendarItem& item) {
      return QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
          .arg(item.calendarItemIdentifier(), item.title,
               item.notes ? QStringLiteral("notes: ") + *item.notes : QStringLiteral("no notes"),
               item.calendar ? item.calendar->title : QString(),
               item.creationDate() ? item.creationDate()->toQDateTime().toString(Qt::ISODate) : QString(),
               item.lastModifiedDate() ? item.lastModifiedDate()->toQDateTime().toString(Qt::ISODate) : QString());
    };
    for (const auto& event : store->eventsMatchingPredicate(
             store->predicateForEventsWithStartDate(berlin(2026, 1, 1), berlin(2026, 2, 1), std::nullopt)))
      lines << describe(*event) + QStringLiteral(" | %1 | %2 | %3 | %4 | %5")
                                      .arg(event->eventIdentifier(),
                                           event->startDate.toQDateTime().toString(Qt::ISODate),
                                           event->endDate.toQDateTime().toString(Qt::ISODate))
                                      .arg(event->allDay)
                                      .arg(event->isDetached());
    const auto reminders = fetch(store->predicateForRemindersInCalendars(std::nullopt));
    for (const auto& reminder : reminders.value()) {
      const auto& due = reminder->dueDateComponents;
      lines << describe(*reminder) + QStringLiteral(" | due %1 | %2")
                                         .arg(due ? QDate(due->year.value_or(0), due->month.value_or(0),
                                                          due->day.value_or(0))
                                                        .toString(Qt::ISODate)
                                                  : QStringLiteral("none"))
                                         .arg(reminder->isCompleted);
    }
    return lines;
  }

  static QString cacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/orvel";
  }
  static QStringList indexFiles() {
    QDir folder(cacheFolder());
    QStringList files;
    for (const QString& name : folder.entryList({"calendar-index-*.sqlite"}, QDir::Files))
      files << folder.filePath(name);
    return files;
  }

  QString calendar;
  QString list;
};

TEST_F(EventKitIndex, AStartOverAnUnchangedStoreParsesNoFile) {
  const QStringList before = shown();
  ASSERT_EQ(before.size(), 7) << before.join('\n').toStdString(); // 1 + 1 + 4 occurrences + 1 reminder
  for (int start = 0; start < 2; ++start) {
    const auto parsed = parses();
    restart();
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(parses(), parsed) << "start " << start;
  }
  EXPECT_TRUE(before.contains(
      "notes | Team | notes: The Quarterly Review ran over\nÄrger über 𝔸 | Calendar |  |  | notes | "
      "2026-01-05T08:00:00Z | 2026-01-05T09:00:00Z | 0 | 0"))
      << before.join('\n').toStdString();
  EXPECT_TRUE(before.contains("series | Run late | notes: Slept in | Calendar |  |  | "
                              "series/20260107T060000Z | 2026-01-07T07:00:00Z | 2026-01-07T07:30:00Z | 0 | 1"))
      << before.join('\n').toStdString();
  EXPECT_TRUE(before.contains("task | Seeds | notes: Tomatoes | Reminders | 2025-12-01T00:00:00Z |  | due 2026-01-10 | 0"))
      << before.join('\n').toStdString();
}

// Names alike in their first bytes, shorter than others, or not ASCII: each
// file is its own item at a first and a later start, and after another
// program removed and changed some between them.
TEST_F(EventKitIndex, FilesNamedAlikeAreEachTheirOwnItemAtEveryStart) {
  const QStringList names{"ab", "Ab", "abcdefg", "abcdefgh", "abcdefgh1", "abcdefgh2", "abcdefgh10", "zz", "\u00E9t\u00E9",
                          "\u00E9"};
  const auto titles = [this] {
    QStringList seen;
    for (const auto& event : store->eventsMatchingPredicate(
             store->predicateForEventsWithStartDate(berlin(2026, 1, 5), berlin(2026, 1, 6), std::nullopt)))
      if (event->title.startsWith("name ")) seen << event->calendarItemIdentifier() + '=' + event->title;
    seen.sort();
    return seen;
  };
  for (const QString& name : names) writeText(calendar + '/' + name + ".ics", eventFile("uid-" + name, "name " + name, "x"));
  QStringList expected;
  for (const QString& name : names) expected << "uid-" + name + "=name " + name;
  expected.sort();
  restart();
  EXPECT_EQ(titles(), expected);
  const auto parsed = parses();
  restart();
  EXPECT_EQ(titles(), expected);
  EXPECT_EQ(parses(), parsed);
  store.reset();
  ASSERT_TRUE(QFile::remove(calendar + "/abcdefgh1.ics"));
  writeText(calendar + "/abcdefgh.ics", eventFile("uid-abcdefgh", "name changed", "x"));
  restart();
  expected.removeAll("uid-abcdefgh1=name abcdefgh1");
  expected.replaceInStrings("uid-abcdefgh=name abcdefgh", "uid-abcdefgh=name changed");
  expected.sort();
  EXPECT_EQ(titles(), expected);
}

TEST_F(EventKitIndex, FilesChangedAddedOrRemovedByAnotherProgramBetweenStartsAreSeen) {
  shown();
  store.reset();
  // Same size and modification time as before, as a copy that keeps times
  // would leave it: only the status-change time tells.
  const QString changed = calendar + "/plain.ics";
  const QDateTime modified = QFileInfo(changed).lastModified();
  writeText(changed, eventFile("plain", "Swim", "By the river"));
  {
    QFile file(changed);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  writeText(calendar + "/added.ics", eventFile("added", "Added", "New"));
  ASSERT_TRUE(QFile::remove(calendar + "/notes.ics"));
  ASSERT_TRUE(QFile::remove(list + "/task.ics"));
  const auto parsed = parses();
  restart();
  QStringList titles;
  for (const QString& line : shown()) titles << line.section(" | ", 1, 1);
  EXPECT_EQ(titles, (QStringList{"Added", "Swim", "Run", "Run late", "Run", "Run"}));
  EXPECT_EQ(parses(), parsed + 2);
  EXPECT_TRUE(store->eventsMatchingText("quarterly", std::nullopt).empty());
  const auto parsedAgain = parses();
  restart();
  EXPECT_EQ(shown().size(), 6);
  EXPECT_EQ(parses(), parsedAgain);
}

// A folder is listed in the order of its names' bytes, which for a few names
// is not the order of their texts: U+FF21 comes before U+1D538 as UTF-8, after
// it as UTF-16.
TEST_F(EventKitIndex, NamesThatSortOtherwiseAsBytesAreKeptAndTheirChangesSeen) {
  const QString names[] = {QStringLiteral("\uFF21.ics"), QStringLiteral("\U0001D538.ics"), QStringLiteral("z.ics")};
  for (const QString& name : names) writeText(calendar + '/' + name, eventFile(name, "Named " + name, "Text"));
  restart();
  const QStringList before = shown();
  EXPECT_EQ(before.size(), 10) << before.join('\n').toStdString();
  const auto parsed = parses();
  restart();
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(parses(), parsed);
  store.reset();
  writeText(calendar + '/' + names[0], eventFile(names[0], "Renamed", "Text"));
  restart();
  const QStringList after = shown();
  EXPECT_EQ(after.size(), 10);
  EXPECT_EQ(after.filter(" | Renamed | ").size(), 1) << after.join('\n').toStdString();
  EXPECT_EQ(after.filter(" | Named ").size(), 2) << after.join('\n').toStdString();
}

TEST_F(EventKitIndex, EveryStartNamesTheSameSkippedFilesOnce) {
  const auto item = [](const char* kind, const QString& uid, const char* start) {
    return QStringLiteral("BEGIN:%1\r\nUID:%2\r\nDTSTAMP:20251201T000000Z\r\nDTSTART:%3\r\nSUMMARY:%2\r\nEND:%1\r\n")
        .arg(QString::fromUtf8(kind), uid, QString::fromUtf8(start));
  };
  const auto file = [](const QString& items) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n" + items + "END:VCALENDAR\r\n";
  };
  const struct {
    QString path;
    QString text;
    QString line;
  } cases[] = {
      {calendar + "/two.ics",
       file(item("VEVENT", "first", "20260105T080000Z") + item("VEVENT", "second", "20260106T080000Z")),
       "Skipping the items of a second UID in a calendar file: "},
      {calendar + "/todo.ics", file(item("VTODO", "todo", "20260105T080000Z")),
       "Skipping a reminder in a folder of calendars: "},
      {list + "/meeting.ics", file(item("VEVENT", "meeting", "20260105T080000Z")),
       "Skipping an event in a folder of reminder lists: "},
      {calendar + "/never.ics", file(item("VEVENT", "never", "20261345T256161Z")),
       "Skipping a calendar file that cannot be read: "},
  };
  QStringList expected;
  for (const auto& c : cases) {
    writeText(c.path, c.text);
    expected << c.line + QStringLiteral("<private: %1 chars>").arg(c.path.size());
  }
  expected.sort();
  for (int start = 0; start < 3; ++start) {
    foundation::LogCapture log;
    const auto parsed = parses();
    restart();
    QStringList titles;
    for (const QString& line : shown()) titles << line.section(" | ", 1, 1);
    EXPECT_TRUE(titles.contains("first") && !titles.contains("second")) << start;
    QStringList logged = log.lines();
    logged.sort();
    EXPECT_EQ(logged, expected) << "start " << start;
    // Only the file that gives no item is parsed again; the others come from the index.
    EXPECT_EQ(parses(), parsed + (start == 0 ? 4 : 1)) << "start " << start;
  }
  for (const auto& c : cases) QFile::remove(c.path); // not for the strict check of what is left
}

// A start leaves the notes in the index until they are needed; a row that no
// longer holds them for the file version it was taken for gives way to the file.
TEST_F(EventKitIndex, NotesTheIndexNoLongerHoldsComeFromTheFile) {
  // Files changed just now are read again at each start; these are older.
  for (const QString& path : icsFiles(calendar) + icsFiles(list)) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
  }
  restart();
  const QStringList before = shown();
  const char* const changes[] = {
      "DELETE FROM items WHERE path LIKE '%/notes.ics'",
      "UPDATE items SET hash = hash + 1 WHERE path LIKE '%/notes.ics'",
      "UPDATE notes SET notes = x'00' WHERE item IN (SELECT rowid FROM items WHERE path LIKE '%/notes.ics')",
  };
  // Read first, the notes are read again for the items of a later read,
  // after the index changed underneath.
  for (const char* change : changes) {
    for (const auto& [search, readFirst] : {std::pair{false, false}, {true, false}, {false, true}}) {
      restart();
      store->calendarsFolder();
      if (readFirst) {
        EXPECT_EQ(shown(), before);
      }
      for (const QString& path : indexFiles()) {
        sqlite3* database = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &database), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(database, change, nullptr, nullptr, nullptr), SQLITE_OK) << change;
        sqlite3_close(database);
      }
      if (search) {
        QStringList found;
        for (const auto& event : store->eventsMatchingText("ärger ÜBER", std::nullopt))
          found << event->calendarItemIdentifier();
        EXPECT_EQ(found, QStringList{"notes"}) << change;
      }
      EXPECT_EQ(shown(), before) << change << " search " << search << " read first " << readFirst;
    }
  }
}

// Runs each statement on every index file of the store, as another program would.
void changeIndexes(const QStringList& indexes, const QStringList& statements) {
  for (const QString& path : indexes) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &database), SQLITE_OK);
    for (const QString& statement : statements)
      EXPECT_EQ(sqlite3_exec(database, statement.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
          << statement.toStdString();
    sqlite3_close(database);
  }
}

TEST_F(EventKitIndex, AQueryOfManyItemsGivesEachTheNotesOfItsOwnFile) {
  // Events in two calendars, so that the order of their rows is not the order of their starts.
  const QString second = store->calendarsFolder() + "/second";
  writeText(second + "/displayname", "Second\n");
  const auto eventNotes = [](int n) {
    return n % 5 == 0 ? QStringLiteral("Notes of many-%1 on the Straße").arg(n)
                      : QStringLiteral("Notes of many-%1, Ärger über 𝔸").arg(n);
  };
  for (int n = 0; n < 30; ++n)
    writeText((n % 2 ? second : calendar) + QStringLiteral("/many-%1.ics").arg(n),
              QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\n"
                             "UID:many-%1\r\nDTSTAMP:20251201T000000Z\r\nDTSTART:202601%2T%3Z\r\n"
                             "DTEND:202601%2T235900Z\r\nSUMMARY:Many %1\r\nDESCRIPTION:%4\r\n"
                             "END:VEVENT\r\nEND:VCALENDAR\r\n")
                  .arg(n)
                  .arg(1 + (n * 7) % 28, 2, 10, QChar('0'))
                  .arg(100000 + n)
                  .arg(eventNotes(n)));
  writeText(calendar + "/daily.ics",
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:daily\r\n"
            "DTSTAMP:20251201T000000Z\r\nDTSTART:20260120T060000Z\r\nDTEND:20260120T061500Z\r\n"
            "RRULE:FREQ=DAILY;COUNT=4\r\nSUMMARY:Stretch\r\nDESCRIPTION:Every morning\r\nEND:VEVENT\r\n"
            "BEGIN:VEVENT\r\nUID:daily\r\nDTSTAMP:20251201T000000Z\r\nRECURRENCE-ID:20260121T060000Z\r\n"
            "DTSTART:20260121T070000Z\r\nDTEND:20260121T071500Z\r\nSUMMARY:Stretch late\r\n"
            "DESCRIPTION:Only this morning\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  for (int n = 0; n < 8; ++n)
    writeText(list + QStringLiteral("/job-%1.ics").arg(n),
              QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:job-%1\r\n"
                             "DTSTAMP:20251201T000000Z\r\nCREATED:20251201T0000%2Z\r\nSUMMARY:Job %1\r\n"
                             "DESCRIPTION:Job %1 is due\r\nEND:VTODO\r\nEND:VCALENDAR\r\n")
                  .arg(n)
                  .arg(10 + n));
  // Each item's notes as its file holds them, by identifier.
  std::map<QString, QString> expected{{"plain", "By the river"},
                                      {"notes", "The Quarterly Review ran over\nÄrger über 𝔸"},
                                      {"series", "no notes"},
                                      {"task", "Tomatoes"}};
  for (int n = 0; n < 30; ++n) expected[QStringLiteral("many-%1").arg(n)] = eventNotes(n);
  for (int n = 0; n < 8; ++n) expected[QStringLiteral("job-%1").arg(n)] = QStringLiteral("Job %1 is due").arg(n);
  const auto notesOf = [](const CalendarItem& item) { return item.notes.value_or(QStringLiteral("no notes")); };
  settle();
  restart();
  shown(); // the index is complete
  restart();
  const auto january = store->predicateForEventsWithStartDate(berlin(2026, 1, 1), berlin(2026, 2, 1), std::nullopt);
  const auto allReminders = store->predicateForRemindersInCalendars(std::nullopt);
  // The rows taken, no notes read yet.
  EXPECT_TRUE(store->eventsMatchingPredicate(
                       store->predicateForEventsWithStartDate(berlin(2030, 1, 1), berlin(2030, 1, 2), std::nullopt))
                  .empty());
  ASSERT_EQ(fetch(allReminders)->size(), 9u);
  // Then another program changes the rows of some items: their notes rows
  // hold another file version (with another item's notes), are gone, or
  // cannot be read; the files are left as they are.
  const auto rowOf = [](const QString& name) {
    return QStringLiteral("(SELECT rowid FROM items WHERE path LIKE '%/%1.ics')").arg(name);
  };
  QStringList damage;
  // `other` is an item of the same index file.
  const auto damageRow = [&](const QString& name, int kind, const QString& other) {
    const QString row = rowOf(name);
    if (kind == 1)
      damage << QStringLiteral("UPDATE notes SET hash = hash + 1, notes = (SELECT notes FROM notes WHERE item = "
                               "%1) WHERE item = %2")
                    .arg(rowOf(other), row);
    if (kind == 2) damage << QStringLiteral("DELETE FROM notes WHERE item = %1").arg(row);
    if (kind == 3) damage << QStringLiteral("UPDATE notes SET notes = x'00' WHERE item = %1").arg(row);
  };
  for (int n = 0; n < 30; ++n) damageRow(QStringLiteral("many-%1").arg(n), n % 4, "plain");
  for (int n = 0; n < 8; ++n) damageRow(QStringLiteral("job-%1").arg(n), n % 4, "task");
  damageRow("daily", 1, "notes");
  changeIndexes(indexFiles(), damage);
  for (int round = 0; round < 2; ++round) {
    std::map<QString, QString> shownNotes;
    QStringList daily;
    for (const auto& event : store->eventsMatchingPredicate(january)) {
      if (event->calendarItemIdentifier() == "daily")
        daily << event->startDate.toQDateTime().toUTC().toString("dd hh:mm ") + notesOf(*event);
      else if (event->calendarItemIdentifier() != "series")
        shownNotes[event->calendarItemIdentifier()] = notesOf(*event);
    }
    const auto reminders = fetch(allReminders);
    for (const auto& reminder : reminders.value()) shownNotes[reminder->calendarItemIdentifier()] = notesOf(*reminder);
    shownNotes["series"] = "no notes";
    EXPECT_EQ(shownNotes, expected) << "round " << round;
    EXPECT_EQ(daily, (QStringList{"20 06:00 Every morning", "21 07:00 Only this morning", "22 06:00 Every morning",
                                  "23 06:00 Every morning"}))
        << "round " << round;
  }
  QStringList found;
  for (const auto& event : store->eventsMatchingText("NOTES OF MANY", std::nullopt)) {
    found << event->calendarItemIdentifier();
    EXPECT_EQ(notesOf(*event), expected[event->calendarItemIdentifier()]);
  }
  EXPECT_EQ(found.size(), 30);
  restart();
}

TEST_F(EventKitIndex, ADamagedOrForeignIndexIsDiscardedAndRebuilt) {
  const QStringList before = shown();
  QStringList files = indexFiles();
  ASSERT_EQ(files.size(), 2); // one per root
  files.sort();
  const struct {
    const char* name;
    std::function<void(const QString&)> damage;
  } cases[] = {
      {"truncated",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.resize(file.size() / 2));
       }},
      {"garbage",
       [](const QString& path) {
         QByteArray noise;
         for (int i = 0; i < 20000; ++i) noise += char((i * 7919) % 251);
         ASSERT_TRUE(foundation::writeFileAtomically(path, noise).ok());
       }},
      {"foreign",
       [](const QString& path) {
         QFile::remove(path);
         sqlite3* database = nullptr;
         ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &database), SQLITE_OK);
         sqlite3_exec(database, "CREATE TABLE items(path TEXT, other BLOB); INSERT INTO items VALUES('x', 'y');",
                      nullptr, nullptr, nullptr);
         sqlite3_close(database);
       }},
  };
  for (const auto& c : cases) {
    store.reset();
    for (const QString& path : files) c.damage(path);
    foundation::LogCapture log;
    const auto parsed = parses();
    restart();
    EXPECT_EQ(shown(), before) << c.name;
    QStringList lines;
    for (const QString& path : files)
      lines << QStringLiteral("The calendar index cannot be used and is rebuilt: <private: %1 chars>").arg(path.size());
    QStringList logged = log.lines();
    logged.sort();
    lines.sort();
    EXPECT_EQ(logged, lines) << c.name;
    EXPECT_EQ(parses(), parsed + 4) << c.name; // every item file
    const auto rebuilt = parses();
    restart();
    EXPECT_EQ(shown(), before) << c.name;
    EXPECT_EQ(parses(), rebuilt) << c.name;
    EXPECT_EQ(log.lines().size(), 2) << c.name;
  }
}

// Rows over many pages, one of them damaged: reading takes the rows before
// it meets the damage, and must give them all back.
TEST_F(EventKitIndex, AnIndexFoundDamagedPartwayThroughItsRowsIsRebuiltAndEveryFileRead) {
  const QString longTitle(50, QChar('x'));
  for (int i = 0; i < 1500; ++i)
    writeText(calendar + QStringLiteral("/many-%1.ics").arg(i, 4, 10, QChar('0')),
              eventFile(QStringLiteral("many-%1").arg(i), QStringLiteral("Entry %1 ").arg(i) + longTitle,
                        "Notes"));
  restart();
  shown();
  restart(); // every row written by the start before
  QStringList before = shown();
  ASSERT_EQ(before.size(), 1507);
  store.reset();
  // A file changed since its row, so the row read for it does not hold.
  writeText(calendar + "/many-0001.ics", eventFile("many-1", "Edited", "Notes"));
  before.replaceInStrings("many-1 | Entry 1 " + longTitle, "many-1 | Edited");
  // The events' index, the larger: its last page overwritten with noise.
  QStringList files = indexFiles();
  ASSERT_EQ(files.size(), 2);
  std::sort(files.begin(), files.end(), [](const QString& a, const QString& b) {
    return QFileInfo(a).size() > QFileInfo(b).size();
  });
  {
    QFile file(files.front());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const qint64 lastPage = file.size() - 65536;
    ASSERT_GT(lastPage, 0);
    QByteArray noise;
    for (qint64 i = lastPage; i < file.size(); ++i) noise += char((i * 7919) % 251);
    ASSERT_TRUE(file.seek(lastPage));
    ASSERT_EQ(file.write(noise), noise.size());
  }
  foundation::LogCapture log;
  const auto parsed = parses();
  restart();
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(parses(), parsed + 1503); // the events' files: none taken from a row
  EXPECT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
  const auto rebuilt = parses();
  restart();
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(parses(), rebuilt);
}

// A record leaves out a UID that its file's name tells; every other UID is its own.
TEST_F(EventKitIndex, AnEventIsFoundByItsUidWhateverItsFileIsNamed) {
  const struct {
    const char* file;
    const char* uid;
  } cases[] = {
      {"A1B2-C3.ics", "A1B2-C3"},       {"a1b2-c3.ics", "A1B2-C3-lower"}, {"other.ics", "elsewhere"},
      {"short.ics", "short.ics"},       {"x.ics.ics", "x.ics"},           {"longer.ics", "long"},
  };
  for (const auto& c : cases)
    writeText(calendar + '/' + c.file, eventFile(c.uid, QStringLiteral("Named %1").arg(c.file), "Inside"));
  const auto check = [&](const char* start) {
    QStringList identifiers;
    for (const auto& c : cases) {
      const EventPtr event = store->eventWithIdentifier(c.uid);
      ASSERT_TRUE(event) << start << ' ' << c.uid;
      EXPECT_EQ(event->title, QStringLiteral("Named %1").arg(c.file)) << start;
      EXPECT_EQ(event->eventIdentifier(), c.uid) << start;
      identifiers << c.uid;
    }
    const auto found = store->identifiersMatchingText("inside", identifiers);
    ASSERT_TRUE(found) << start;
    EXPECT_EQ(*found, QSet<QString>(identifiers.begin(), identifiers.end())) << start;
    for (const auto& event : store->eventsMatchingText("Named", std::nullopt))
      EXPECT_TRUE(identifiers.contains(event->eventIdentifier())) << start;
  };
  restart();
  check("parsed");
  const auto parsed = parses();
  restart();
  check("from the index");
  EXPECT_EQ(parses(), parsed);
  // A save of one of them keeps it under its UID for the lookups after it.
  EventPtr saved = store->eventWithIdentifier("elsewhere");
  ASSERT_TRUE(saved);
  ASSERT_TRUE(store->eventWithIdentifier("A1B2-C3")); // the table of UIDs made before the save
  saved->title = "Named other.ics";
  ASSERT_TRUE(store->saveEvent(saved, Span::thisEvent).ok());
  check("after a save");
}

// Content lines folded at 75 octets, between characters.
QByteArray foldedLine(const QString& line) {
  QByteArray out;
  qsizetype width = 0;
  for (qsizetype at = 0; at < line.size();) {
    const qsizetype length = line.at(at).isHighSurrogate() ? 2 : 1;
    const QByteArray bytes = line.mid(at, length).toUtf8();
    if (width + bytes.size() > 75) {
      out += "\r\n ";
      width = 1;
    }
    out += bytes;
    width += bytes.size();
    at += length;
  }
  return out + "\r\n";
}

// Titles taken from the index are kept side by side: each comes back whole,
// whatever its length and letters.
TEST_F(EventKitIndex, TitlesComeBackWholeAfterARestart) {
  const QString longTitle = QStringLiteral("Lang, länger, am längsten 𝔸 ").repeated(200);
  const QStringList titles = {"Walk", "Ärger über 𝔸", "", longTitle, "x", longTitle + "!"};
  for (qsizetype i = 0; i < titles.size(); ++i) {
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:title-" +
                      QByteArray::number(i) +
                      "\r\nDTSTAMP:20251201T000000Z\r\nDTSTART:20260105T090000Z\r\nDTEND:20260105T100000Z\r\n";
    if (!titles[i].isEmpty()) text += foldedLine("SUMMARY:" + titles[i]);
    text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    writeText(calendar + QStringLiteral("/title-%1.ics").arg(i), QString::fromUtf8(text));
  }
  const auto titlesShown = [&] {
    QStringList shownTitles;
    for (qsizetype i = 0; i < titles.size(); ++i) {
      const EventPtr event = store->eventWithIdentifier(QStringLiteral("title-%1").arg(i));
      shownTitles << (event ? event->title : QStringLiteral("missing"));
    }
    return shownTitles;
  };
  restart();
  EXPECT_EQ(titlesShown(), titles);
  const auto parsed = parses();
  restart();
  EXPECT_EQ(titlesShown(), titles);
  EXPECT_EQ(parses(), parsed);
  EXPECT_EQ(store->eventsMatchingText(QStringLiteral("LÄNGSTEN 𝔸 !"), std::nullopt).size(), 1u);
}

TEST_F(EventKitIndex, DeletingTheIndexLosesNothing) {
  const QStringList before = shown();
  store.reset();
  for (const QString& path : indexFiles()) ASSERT_TRUE(QFile::remove(path));
  foundation::LogCapture log;
  restart();
  EXPECT_EQ(shown(), before);
  EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
  EXPECT_EQ(indexFiles().size(), 2);
}

// A start cut off while it made a new index leaves it under its temporary name.
TEST_F(EventKitIndex, ANewIndexRemovesWhatAStartCutOffLeft) {
  store.reset();
  const QStringList files = indexFiles();
  ASSERT_EQ(files.size(), 2);
  struct Left {
    QString path;
    bool kept;
  };
  std::vector<Left> left;
  for (const QString& path : files) {
    ASSERT_TRUE(QFile::remove(path));
    const QFileInfo index(path);
    for (const auto& [age, kept] : {std::pair{-11 * 60, false}, {-60, true}}) {
      const QString temporary = index.absolutePath() + '/' + foundation::temporaryNameFor(index.fileName());
      writeText(temporary, "cut off");
      QFile file(temporary);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(age), QFileDevice::FileModificationTime));
      left.push_back({temporary, kept});
    }
  }
  restart();
  shown();
  for (const Left& file : left) EXPECT_EQ(QFile::exists(file.path), file.kept) << file.path.toStdString();
}

// A folder large enough that its files are stat'ed on several threads: a
// start still sees each file changed since, wherever it lies in the folder.
TEST_F(EventKitIndex, EachFileOfALargeFolderIsStatedAtAStart) {
  constexpr int files = 1500;
  const auto name = [](int n) { return QStringLiteral("bulk-%1").arg(n, 4, 10, QLatin1Char('0')); };
  for (int n = 0; n < files; ++n) writeText(calendar + '/' + name(n) + ".ics", eventFile(name(n), "Bulk", "Text"));
  settle();
  restart();
  ASSERT_EQ(store->eventsMatchingText("Bulk", std::nullopt).size(), size_t(files));
  store.reset();
  for (int n : {0, 777, files - 1}) writeText(calendar + '/' + name(n) + ".ics", eventFile(name(n), "Edit", "Text"));
  const auto parsed = parses();
  restart();
  QStringList edited;
  for (const auto& event : store->eventsMatchingText("Edit", std::nullopt)) edited << event->calendarItemIdentifier();
  edited.sort();
  EXPECT_EQ(edited, (QStringList{"bulk-0000", "bulk-0777", "bulk-1499"}));
  EXPECT_EQ(parses(), parsed + 3);
}

// Each root is read when a query first needs its items: reminders alone
// read no event file and make no index of the calendars.
TEST_F(EventKitIndex, AQueryReadsOnlyTheRootOfItsItems) {
  store.reset();
  for (const QString& path : indexFiles()) ASSERT_TRUE(QFile::remove(path));
  const auto parsed = parses();
  restart();
  EXPECT_EQ(store->calendarsForEntityType(EntityType::event).size(), 1u);
  const auto reminders = fetch(store->predicateForRemindersInCalendars(std::nullopt));
  ASSERT_EQ(reminders.value().size(), 1u);
  EXPECT_EQ(reminders.value().front()->title, "Seeds");
  EXPECT_EQ(parses(), parsed + 1);
  EXPECT_EQ(indexFiles().size(), 1);
  QStringList titles;
  for (const QString& line : shown()) titles << line.section(" | ", 1, 1);
  EXPECT_EQ(titles, (QStringList{"Team", "Walk", "Run", "Run late", "Run", "Run", "Seeds"}));
  EXPECT_EQ(parses(), parsed + 4);
  EXPECT_EQ(indexFiles().size(), 2);
}

// A store that begins reading hands the reading of its roots to a worker and
// returns; its first query goes on from that read and sees every change made
// since, as the query of a store that did not read ahead would.
TEST_F(EventKitIndex, AReadBegunAheadRunsOnAWorkerAndItsFirstQuerySeesLaterChanges) {
  store.reset();
  writeText(calendar + "/plain.ics", eventFile("plain", "Swim", "By the river")); // before the start
  const auto parsed = parses();
  {
    testsupport::BusyWorkers busy;
    restart();
    store->beginReading({true, true});
    EXPECT_EQ(parses(), parsed); // handed on, not read here
  }
  EXPECT_EQ(parses(), parsed + 1); // read with no query made
  // After that read: one file written in place with its size and modification
  // time kept (only its status-change time tells), one added, one removed.
  const QString series = calendar + "/series.ics";
  const QDateTime modified = QFileInfo(series).lastModified();
  QString text = readText(series);
  writeText(series, text.replace("SUMMARY:Run\r\n", "SUMMARY:Ran\r\n"));
  {
    QFile file(series);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
  }
  writeText(calendar + "/added.ics", eventFile("added", "Added", "New"));
  ASSERT_TRUE(QFile::remove(calendar + "/notes.ics"));
  QStringList titles;
  for (const QString& line : shown()) titles << line.section(" | ", 1, 1);
  EXPECT_EQ(titles, (QStringList{"Added", "Swim", "Ran", "Run late", "Ran", "Ran", "Seeds"}));
  EXPECT_EQ(parses(), parsed + 3);
  // A second store of the process over the same roots reads nothing again.
  EventStore second;
  second.beginReading({true, true});
  foundation::Background::waitForIdle();
  EXPECT_EQ(parses(), parsed + 3);
}

TEST_F(EventKitIndex, WithoutAccessNothingIsReadAhead) {
  store.reset();
  writeText(calendar + "/plain.ics", eventFile("plain", "Swim", "By the river"));
  const auto parsed = parses();
  for (const AuthorizationStatus status :
       {AuthorizationStatus::notDetermined, AuthorizationStatus::denied, AuthorizationStatus::writeOnly}) {
    EventStore::injectAuthorizationStatus(EntityType::event, status);
    EventStore::injectAuthorizationStatus(EntityType::reminder, status);
    restart();
    store->beginReading({true, true});
    foundation::Background::waitForIdle();
    EXPECT_EQ(parses(), parsed) << int(status);
  }
  EventStore::clearInjectedAuthorizationStatuses();
  QStringList titles;
  for (const QString& line : shown()) titles << line.section(" | ", 1, 1);
  EXPECT_EQ(titles, (QStringList{"Team", "Swim", "Run", "Run late", "Run", "Run", "Seeds"}));
  EXPECT_EQ(parses(), parsed + 1);
}

TEST_F(EventKitIndex, TheIndexFilesArePrivateToTheUser) {
  const mode_t previous = ::umask(0);
  store.reset();
  for (const QString& path : indexFiles()) ASSERT_TRUE(QFile::remove(path));
  restart();
  shown(); // each root's index made
  saveNewEvent(QStringLiteral("Written"), berlin(2026, 1, 2, 8), berlin(2026, 1, 2, 9));
  ::umask(previous);
  const QStringList files = indexFiles();
  ASSERT_EQ(files.size(), 2);
  for (const QString& path : files) {
    for (const QString& file : {path, path + "-wal", path + "-shm"}) {
      struct stat info {};
      if (::stat(QFile::encodeName(file).constData(), &info) != 0) continue;
      EXPECT_EQ(info.st_mode & 0777, 0600u) << file.toStdString();
    }
  }
}

TEST_F(EventKitIndex, APhraseSearchFindsTitlesAndNotesInAnyCase) {
  writeText(calendar + "/kelvin.ics", eventFile("kelvin", "Lab", "20 \u212A colder than İstanbul"));
  // Only A to Z fold among the ASCII characters: not their neighbours @ [ ` {.
  writeText(calendar + "/ascii.ics", eventFile("ascii", "Post", "Mail @HOME with the [ZIP] Code"));
  for (int start = 0; start < 2; ++start) {
    const struct {
      QString query;
      QStringList found;
    } cases[] = {
        {"quarterly REVIEW ran", {"notes"}},
        {"ärger ÜBER", {"notes"}},
        {"team", {"notes"}},
        {"RUN", {"series"}},          // a series once, not its occurrences
        {"slept in", {}},             // an override's notes are not searched
        {"seeds", {}},                // reminders are not events
        {"20 k colder", {"kelvin"}},  // the Kelvin sign folds to k
        {"by the river", {"plain"}},
        {"river ran", {}},
        {"@home with the [zip] code", {"ascii"}},
        {"`home", {}},
        {"{zip}", {}},
    };
    const QList<QString> everyItem{"plain", "notes", "series", "kelvin", "ascii", "task"};
    for (const auto& c : cases) {
      // Asked first, while the notes of a later start are still in the index.
      const auto held = store->identifiersMatchingText(c.query, everyItem);
      ASSERT_TRUE(held);
      QStringList heldSorted(held->begin(), held->end());
      heldSorted.sort();
      QStringList expected = c.found;
      expected.sort();
      EXPECT_EQ(heldSorted, expected) << c.query.toStdString() << " start " << start;
      EXPECT_EQ(store->identifiersMatchingText(c.query, {"plain"}),
                c.found.contains("plain") ? QSet<QString>{"plain"} : QSet<QString>{})
          << c.query.toStdString();
      QStringList found;
      for (const auto& event : store->eventsMatchingText(c.query, std::nullopt))
        found << event->calendarItemIdentifier();
      EXPECT_EQ(found, c.found) << c.query.toStdString() << " start " << start;
    }
    EXPECT_EQ(*store->eventWithIdentifier("kelvin")->notes, QStringLiteral("20 \u212A colder than İstanbul"));
    EXPECT_EQ(*store->eventWithIdentifier("ascii")->notes, QStringLiteral("Mail @HOME with the [ZIP] Code"));
    restart();
  }
}

// Sets the modification time of `path` as touch -d does; its status-change time becomes now.
void setModificationTime(const QString& path, const timespec& time) {
  const timespec times[2] = {{0, UTIME_OMIT}, time};
  ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

timespec anHourAgo() { return {::time(nullptr) - 3600, 123456789}; }

struct stat statusOf(const QString& path) {
  struct stat info {};
  ::stat(QFile::encodeName(path).constData(), &info);
  return info;
}

// Lines that hold no line break, for the output of a second process.
QStringList asOutput(QStringList lines) {
  for (QString& line : lines) line.replace('\n', QStringLiteral("\\n"));
  return lines;
}

// A later start in a second process, over the store of the test that started it.
class SecondStart : public EventKitIndex {
public:
  SecondStart() {
    calendar = store->calendarsFolder() + '/' + defaultCalendar().calendarIdentifier;
    list = store->remindersFolder() + '/' + defaultList().calendarIdentifier;
  }
  void TestBody() override {}
  using EventKitIndex::restart;
  using EventKitIndex::shown;
  using StoreFixture::store;
};

// What the store shows, the events a search for each query finds, what it
// shows at its next refresh, the colour of each calendar, and how many files
// it parsed. "limit=N" first: no file it writes may grow past N bytes, as on a
// full disk.
const testsupport::SecondProcessStep showStep("eventkit.show", [](QStringList queries) {
  if (!queries.isEmpty() && queries.first().startsWith("limit=")) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t size = queries.takeFirst().mid(6).toULongLong();
    const rlimit limit{size, size};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  SecondStart start;
  QStringList out = asOutput(start.shown());
  for (const QString& query : queries) {
    QStringList found;
    for (const auto& event : start.store->eventsMatchingText(query, std::nullopt))
      found << event->calendarItemIdentifier();
    out << "found " + query + ": " + found.join(", ");
  }
  out << asOutput(start.shown());
  for (const Calendar& calendar : start.store->calendarsForEntityType(EntityType::event))
    out << "colour of " + calendar.calendarIdentifier + ": " + calendar.color.name();
  out << QStringLiteral("parsed %1").arg(EventStore::statistics().filesParsed);
  std::fputs(qPrintable(out.join('\n') + '\n'), stdout);
  return 0;
});

// Saves new notes into the event with the UID of the first argument.
const testsupport::SecondProcessStep saveStep("eventkit.saveNotes", [](const QStringList& arguments) {
  SecondStart start;
  const EventPtr event = start.store->eventWithIdentifier(arguments.value(0));
  if (!event) return 1;
  event->notes = arguments.value(1);
  const auto saved = start.store->saveEvent(event, Span::thisEvent);
  std::fputs(qPrintable((saved.ok() ? QStringLiteral("saved") : saved.error().message) + '\n'), stdout);
  return 0;
});

// A start that reads ahead: the files parsed once that read is done, with no
// query made; then what the store shows, and the files parsed in all.
const testsupport::SecondProcessStep readAheadStep("eventkit.readAhead", [](const QStringList&) {
  SecondStart start;
  start.restart();
  start.store->beginReading({true, true});
  foundation::Background::waitForIdle();
  QStringList out{QStringLiteral("parsed %1").arg(EventStore::statistics().filesParsed)};
  out << asOutput(start.shown()) << QStringLiteral("parsed %1").arg(EventStore::statistics().filesParsed);
  std::fputs(qPrintable(out.join('\n') + '\n'), stdout);
  return 0;
});

TEST_F(EventKitIndex, ALaterStartThatReadsAheadShowsWhatItsFilesHold) {
  QStringList expected = asOutput(shown());
  store.reset();
  writeText(calendar + "/plain.ics", eventFile("plain", "Swim", "In the lake"));
  const auto run = testsupport::runInSecondProcess("eventkit.readAhead");
  EXPECT_EQ(run.exitCode, 0) << run.log.join('\n').toStdString();
  ASSERT_EQ(expected.filter("plain | Walk | notes: By the river | Calendar | ").size(), 1);
  expected.replaceInStrings("plain | Walk | notes: By the river | ", "plain | Swim | notes: In the lake | ");
  EXPECT_EQ(run.output, QStringList{"parsed 1"} + expected + QStringList{"parsed 1"})
      << run.output.join('\n').toStdString();
  restart();
}

// The file version a row was read for must still be told from the file after
// a restart, in every process.
TEST_F(EventKitIndex, AnEntryOpenedAfterARestartCanBeSaved) {
  settle();
  restart();
  shown();
  store.reset();
  const auto run = testsupport::runInSecondProcess("eventkit.saveNotes", {"plain", "Written the next day"});
  EXPECT_EQ(run.exitCode, 0) << run.log.join('\n').toStdString();
  EXPECT_EQ(run.output, QStringList{"saved"});
  EXPECT_TRUE(readText(calendar + "/plain.ics").contains("DESCRIPTION:Written the next day"));
  restart();
}

TEST_F(EventKitIndex, ACollectionWithoutAColourFileHasTheSameColourInEveryProcess) {
  writeText(store->calendarsFolder() + "/synced/walk.ics", eventFile("walk", "Walk", "Along the canal"));
  writeText(store->calendarsFolder() + "/work/trip.ics", eventFile("trip", "Trip", "To the coast"));
  restart();
  const QStringList colours{"colour of synced: #5ac8fa", "colour of work: #1badf8"};
  for (const QString& line : colours) {
    const QString identifier = line.section(' ', 2, 2).chopped(1);
    EXPECT_EQ("colour of " + identifier + ": " + store->calendarWithIdentifier(identifier)->color.name(), line);
  }
  const auto run = testsupport::runInSecondProcess("eventkit.show");
  for (const QString& line : colours) EXPECT_TRUE(run.output.contains(line)) << run.output.join('\n').toStdString();
}

// A file changed twice within one tick of a file system with one-second
// times, its modification time put back each time (as a sync tool leaves it),
// shows its second version at a later start, and is found by its words.
TEST_F(EventKitIndex, ASecondChangeWithinOneTickAndAnOldModificationTimeIsSeen) {
  const QString path = calendar + "/plain.ics";
  const timespec putBack = anHourAgo();
  setModificationTime(path, putBack);
  restart();
  shown();
  store.reset();
  writeText(path, eventFile("plain", "Swim", "In the lake!")); // the same size as the first version
  setModificationTime(path, putBack);
  // Such a file system gives the second version the stamp of the first.
  const struct stat now = statusOf(path);
  for (const QString& index : indexFiles()) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(index).constData(), &database), SQLITE_OK);
    const QByteArray update = QStringLiteral("UPDATE items SET size = %1, modified = %2, changed = %3, inode = %4 "
                                             "WHERE path LIKE '%/plain.ics'")
                                  .arg(now.st_size)
                                  .arg(qint64(now.st_mtim.tv_sec) * 1'000'000'000 + now.st_mtim.tv_nsec)
                                  .arg(qint64(now.st_ctim.tv_sec) * 1'000'000'000 + now.st_ctim.tv_nsec)
                                  .arg(now.st_ino)
                                  .toUtf8();
    EXPECT_EQ(sqlite3_exec(database, update.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);
  }
  const auto run = testsupport::runInSecondProcess("eventkit.show", {"lake", "river"});
  EXPECT_EQ(run.output.filter("plain | ").size(), 2) << run.output.join('\n').toStdString();
  for (const QString& line : run.output.filter("plain | "))
    EXPECT_TRUE(line.startsWith("plain | Swim | notes: In the lake! | ")) << line.toStdString();
  EXPECT_TRUE(run.output.contains("found lake: plain")) << run.output.join('\n').toStdString();
  EXPECT_TRUE(run.output.contains("found river: ")) << run.output.join('\n').toStdString();
  restart();
}

// Another program replaces the file right after Orvel's write put it in
// place, keeping an old modification time: the store shows that program's
// version, now and after a restart.
TEST_F(EventKitIndex, AChangeByAnotherProgramRightAfterASaveIsSeen) {
  const QString path = calendar + "/plain.ics";
  {
    const foundation::ScopedAfterReplaceHook peer([&](const QString& written) {
      if (written != path) return;
      const QString copy = calendar + "/.peer-copy";
      writeText(copy, eventFile("plain", "Swim", "In the lake!"));
      setModificationTime(copy, anHourAgo());
      ASSERT_EQ(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
    });
    const EventPtr event = store->eventWithIdentifier("plain");
    event->title = QStringLiteral("Jog");
    ASSERT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
  }
  EXPECT_EQ(store->eventWithIdentifier("plain")->title, QStringLiteral("Swim"));
  store.reset();
  const auto run = testsupport::runInSecondProcess("eventkit.show");
  EXPECT_EQ(run.output.filter("plain | Swim | notes: In the lake! | ").size(), 2)
      << run.output.join('\n').toStdString();
  restart();
}

// Whatever the index's trouble, each start names it once and reads every file.
TEST_F(EventKitIndex, AnIndexThatCannotBeOpenedIsNamedOnceAndEveryFileIsRead) {
  const QStringList before = shown();
  const struct {
    const char* name;
    std::function<void()> trouble;
    QString reason;
  } cases[] = {
      {"the cache folder is a file", [] { testsupport::replaceFolderWithFile(cacheFolder()); }, "Not a directory"},
      {"each index is a folder",
       [] {
         const QStringList files = indexFiles();
         ASSERT_EQ(files.size(), 2);
         for (const QString& path : files) {
           ASSERT_TRUE(QFile::remove(path));
           ASSERT_TRUE(QDir().mkpath(path));
         }
       },
       "Is a directory"},
  };
  for (const auto& c : cases) {
    restart(); // an index in place
    shown();
    store.reset();
    c.trouble();
    for (int start = 0; start < 2; ++start) {
      foundation::LogCapture log;
      const auto parsed = parses();
      restart();
      EXPECT_EQ(shown(), before) << c.name;
      EXPECT_EQ(parses(), parsed + 4) << c.name;
      const QString line = "The calendar index cannot be opened, so every calendar file is read at each start: " + c.reason;
      EXPECT_EQ(log.lines(), QStringList({line, line})) << c.name; // one per root
    }
    store.reset();
    QFile::remove(cacheFolder());
    QDir(cacheFolder()).removeRecursively();
  }
  restart();
}

TEST_F(EventKitIndex, AFullDiskIsNamedOnce) {
  // Long notes, folded into lines of 75 octets.
  QString notes = QStringLiteral("DESCRIPTION:") + QString(400'000, 'x');
  for (qsizetype at = 75; at < notes.size(); at += 77) notes.insert(at, QStringLiteral("\r\n "));
  writeText(calendar + "/long.ics", eventFile("long", "Long", "").replace("DESCRIPTION:", notes));
  store.reset();
  for (const QString& path : indexFiles()) QFile::remove(path);
  // Past the limit a write fails as on a full disk; SQLite names it "disk
  // I/O error" where a full disk is "database or disk is full".
  const QString opened = "The calendar index cannot be opened, so every calendar file is read at each start: "
                         "disk I/O error";
  const struct {
    const char* limit;
    QStringList lines;
  } cases[] = {
      {"limit=100000", {opened, opened}}, // one per root
      {"limit=600000", {"The calendar index cannot be written, so the next start reads the files again: "
                        "disk I/O error"}}, // the events' index, which holds the long notes
  };
  for (const auto& c : cases) {
    const auto run = testsupport::runInSecondProcess("eventkit.show", {c.limit});
    EXPECT_EQ(run.exitCode, 0) << c.limit;
    EXPECT_EQ(run.output.filter("long | Long | ").size(), 2) << c.limit;
    // The notes handed to an index that cannot take them come from the file.
    for (const QString& line : run.output.filter("long | Long | "))
      EXPECT_TRUE(line.contains("| notes: " + QString(400'000, 'x') + " |")) << c.limit;
    EXPECT_EQ(run.log, c.lines) << c.limit << "\n" << run.log.join('\n').toStdString();
  }
  restart();
}

// Each start finds no index and makes one; none takes another's away.
TEST_F(EventKitIndex, FirstStartsAtOnceKeepOneIndex) {
  const QStringList before = asOutput(shown());
  store.reset();
  for (const QString& path : indexFiles()) QFile::remove(path);
  std::vector<std::unique_ptr<testsupport::SecondProcess>> starts;
  for (int n = 0; n < 4; ++n) starts.push_back(std::make_unique<testsupport::SecondProcess>("eventkit.show"));
  for (auto& start : starts) {
    const auto run = start->finish();
    EXPECT_EQ(run.output.mid(0, before.size()), before);
    EXPECT_EQ(run.log, QStringList()) << run.log.join('\n').toStdString();
  }
  EXPECT_EQ(indexFiles().size(), 2);
  EXPECT_EQ(testsupport::runInSecondProcess("eventkit.show").output.last(), "parsed 0");
  // Counted after that lone start: SQLite removes an index's -wal and -shm
  // only at the close of its last connection, and two starts that close at
  // once may each see the other still open and leave both behind.
  EXPECT_EQ(QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2)
      << QDir(cacheFolder()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
  restart();
}

// The index's files as they are on disk: each one's bytes and modification time.
QStringList indexState(const QStringList& files) {
  QStringList state;
  for (const QString& path : files) {
    for (const QString& file : {path, path + "-wal"}) {
      const struct stat info = statusOf(file);
      state << QStringLiteral("%1 %2 %3.%4")
                   .arg(file)
                   .arg(foundation::xxh64(foundation::readFile(file).data))
                   .arg(info.st_mtim.tv_sec)
                   .arg(info.st_mtim.tv_nsec);
    }
  }
  return state;
}

// Neither a start nor a refresh that finds nothing changed writes to the index,
// not even for a file whose modification time lies ahead (a peer's clock
// runs fast), whose content is checked at each refresh.
TEST_F(EventKitIndex, AStartThatFindsNothingChangedWritesNothing) {
  settle();
  setModificationTime(calendar + "/plain.ics", {::time(nullptr) + 86400, 0});
  restart();
  shown();
  store.reset();
  const QStringList before = indexState(indexFiles());
  const auto run = testsupport::runInSecondProcess("eventkit.show", {"river"});
  EXPECT_TRUE(run.output.contains("found river: plain")) << run.output.join('\n').toStdString();
  EXPECT_EQ(indexState(indexFiles()), before);
  restart();
}

// The paths of the rows of the index, read as another process reads them.
QStringList indexedPaths(const QString& index) {
  sqlite3* database = nullptr;
  QStringList paths;
  if (sqlite3_open_v2(QFile::encodeName(index).constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(database, "SELECT path FROM items", -1, &select, nullptr);
    while (select && sqlite3_step(select) == SQLITE_ROW)
      paths << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
    sqlite3_finalize(select);
  }
  sqlite3_close(database);
  return paths;
}

TEST_F(EventKitIndex, TheRowsOfFilesAndCalendarsRemovedBetweenStartsLeaveTheIndex) {
  writeText(store->calendarsFolder() + "/trip/coast.ics", eventFile("coast", "Coast", "Sea"));
  restart();
  shown();
  store.reset();
  ASSERT_TRUE(QFile::remove(calendar + "/notes.ics"));
  ASSERT_TRUE(QDir(QFileInfo(calendar).path() + "/trip").removeRecursively());
  restart();
  EXPECT_EQ(shown().size(), 6);
  store.reset(); // its writes done
  QStringList paths;
  for (const QString& index : indexFiles()) paths << indexedPaths(index);
  paths.sort();
  const QString calendarName = QFileInfo(calendar).fileName();
  const QString listName = QFileInfo(list).fileName();
  QStringList expected{calendarName + "/plain.ics", calendarName + "/series.ics", listName + "/task.ics"};
  expected.sort();
  EXPECT_EQ(paths, expected) << paths.join('\n').toStdString();
  restart();
}

// Rows with notes in the index, read as another process reads them.
int notesRows(const QString& index) {
  sqlite3* database = nullptr;
  int count = -1;
  if (sqlite3_open_v2(QFile::encodeName(index).constData(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(database, "SELECT COUNT(*) FROM notes", -1, &select, nullptr);
    if (select && sqlite3_step(select) == SQLITE_ROW) count = sqlite3_column_int(select, 0);
    sqlite3_finalize(select);
  }
  sqlite3_close(database);
  return count;
}

TEST_F(EventKitIndex, TheWriteAheadLogStaysSmall) {
  shown();
  QString events;
  for (int wait = 0; wait < 1000 && events.isEmpty(); ++wait, QThread::msleep(10))
    for (const QString& path : indexFiles())
      if (notesRows(path) == 2) events = path; // plain and notes; the other holds the task
  ASSERT_FALSE(events.isEmpty());
  qint64 largest = 0;
  for (int n = 0; n < 40; ++n) {
    const EventPtr event = Event::eventWithEventStore(*store);
    event->title = QStringLiteral("Saved %1").arg(n);
    event->notes = QString(1000, 'n');
    event->startDate = berlin(2026, 1, 2, 8);
    event->endDate = berlin(2026, 1, 2, 9);
    event->calendar = defaultCalendar();
    ASSERT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
    // Each save in a transaction of its own: its row is in the index before the next save.
    for (int wait = 0; wait < 1000 && notesRows(events) < n + 3; ++wait) QThread::msleep(10);
    ASSERT_EQ(notesRows(events), n + 3);
    largest = std::max<qint64>(largest, QFileInfo(events + "-wal").size());
  }
  EXPECT_LT(largest, 2 * 1024 * 1024);
}

// A start with more rows to write than one transaction takes lets the log grow
// while it writes them, and cuts it back once they are all written.
TEST_F(EventKitIndex, TheWriteAheadLogIsCutBackOnceAStartsManyRowsAreWritten) {
  const qsizetype before = shown().size();
  constexpr int files = 2500;
  const QString notes = QStringList(30, QString(60, 'n')).join("\r\n "); // folded
  for (int n = 0; n < files; ++n)
    writeText(calendar + QStringLiteral("/many%1.ics").arg(n), eventFile(QStringLiteral("many%1").arg(n), "Many", notes));
  settle();
  restart();
  EXPECT_EQ(shown().size(), before + files);
  QString events;
  for (const QString& path : indexFiles())
    if (notesRows(path) != 1) events = path; // the other holds the task
  ASSERT_FALSE(events.isEmpty());
  // Only the log's size is watched: a reader of the index at the moment of the
  // writer's one cut-back would keep it from cutting the log back then.
  const auto cutBack = [&] { return QFileInfo(events + "-wal").size() < 2 * 1024 * 1024; };
  for (int wait = 0; wait < 3000 && !cutBack(); ++wait) QThread::msleep(10);
  EXPECT_EQ(notesRows(events), files + 2);
  EXPECT_LT(QFileInfo(events + "-wal").size(), 2 * 1024 * 1024);
  EXPECT_EQ(testsupport::runInSecondProcess("eventkit.show").output.last(), "parsed 0");
}

} // namespace
} // namespace eventkit::testing
