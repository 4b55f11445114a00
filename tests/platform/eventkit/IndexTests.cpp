#include "StoreFixture.h"

#include "foundation/Files.h"
#include "foundation/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sqlite3.h>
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
  }

  void restart() {
    store.reset();
    store = std::make_unique<EventStore>();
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

  static QStringList indexFiles() {
    QDir folder(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/orvel");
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
  for (const char* change : changes) {
    for (bool search : {false, true}) {
      restart();
      store->calendarsFolder();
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
      EXPECT_EQ(shown(), before) << change << " search " << search;
    }
  }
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
    for (const QString& path : files) lines << "The calendar index cannot be used and is rebuilt: " + path;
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

TEST_F(EventKitIndex, TheIndexFilesArePrivateToTheUser) {
  const mode_t previous = ::umask(0);
  store.reset();
  for (const QString& path : indexFiles()) ASSERT_TRUE(QFile::remove(path));
  restart();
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
    };
    const QList<QString> everyItem{"plain", "notes", "series", "kelvin", "task"};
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
    restart();
  }
}

} // namespace
} // namespace eventkit::testing
