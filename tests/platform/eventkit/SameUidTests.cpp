// Files that share one UID (a copied file, a sync duplicate, one event in two
// calendars): each is an item of its own, named by its file, and opening,
// saving and removing one never touches another.

#include "StoreFixture.h"

#include "SecondProcess.h"
#include "TestEnvironment.h"

#include "foundation/Files.h"
#include "foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QHashSeed>
#include <QSet>

#include <map>

namespace eventkit::testing {
namespace {

using foundation::Date;

QString masked(const QString& value) { return QStringLiteral("<private: %1 chars>").arg(value.size()); }

QString eventText(const QString& uid, const QString& summary, const QString& description,
                  const QString& rule = {}) {
  return QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:%1\r\n"
                        "DTSTAMP:20251201T000000Z\r\nDTSTART;TZID=Europe/Berlin:20260105T090000\r\n"
                        "DTEND;TZID=Europe/Berlin:20260105T100000\r\n%4SUMMARY:%2\r\nDESCRIPTION:%3\r\n"
                        "END:VEVENT\r\nEND:VCALENDAR\r\n")
      .arg(uid, summary, description, rule);
}

// What a file holds of its item: its UID, title and notes.
struct Held {
  QString uid;
  QString title;
  QString notes;
  bool operator==(const Held&) const = default;
};

void PrintTo(const Held& held, std::ostream* out) {
  *out << '{' << held.uid.toStdString() << ", " << held.title.toStdString() << ", " << held.notes.toStdString()
       << '}';
}

// The value of the first `name` property of the VEVENT or VTODO in `text`, unfolded and unescaped.
QString propertyOf(QString text, const QString& name) {
  text.replace("\r\n ", "");
  for (const QString& line : text.split("\r\n"))
    if (line.startsWith(name + ':'))
      return line.mid(name.size() + 1).replace("\\n", "\n").replace("\\,", ",").replace("\\\\", "\\");
  return QStringLiteral("<none>");
}

class EventKitSameUid : public StoreFixture {
protected:
  QString root() const { return store->calendarsFolder(); }
  std::vector<EventPtr> all() {
    return store->eventsMatchingPredicate(
        store->predicateForEventsWithStartDate(berlin(2026, 1, 1), berlin(2026, 2, 1), std::nullopt));
  }
  // Writes `files` (paths under the root, each in a calendar folder) with
  // UID "same", each titled by its place in the list.
  std::map<QString, Held> writeCopies(const QStringList& files, const QString& rule = {}) {
    std::map<QString, Held> written;
    for (qsizetype n = 0; n < files.size(); ++n) {
      const QString path = root() + '/' + files[n];
      const Held held{"same", QStringLiteral("copy %1").arg(n + 1), QStringLiteral("words of copy %1").arg(n + 1)};
      writeText(path, eventText(held.uid, held.title, held.notes, rule));
      written[path] = held;
    }
    return written;
  }
  // What every item file under the root holds now.
  std::map<QString, Held> everyFile() const {
    std::map<QString, Held> held;
    for (const QString& path : icsFiles(root())) {
      const QString text = readText(path);
      held[path] = {propertyOf(text, "UID"), propertyOf(text, "SUMMARY"), propertyOf(text, "DESCRIPTION")};
    }
    return held;
  }
};

// The three ways one UID comes to be in several files. Each card is opened
// by the identifier the listing gave it and shows its own file; a save
// writes the typed words into that file alone, and a removal removes that
// file alone; every file is read back after each.
TEST_F(EventKitSameUid, EachCardOpensSavesAndDeletesItsOwnFile) {
  QStringList manyCopies;
  for (int n = 1; n <= 5000; ++n) manyCopies << QStringLiteral("journal/copy %1.ics").arg(n, 4, 10, QChar('0'));
  const struct {
    const char* name;
    QStringList files;
    std::vector<int> edited; // the copies saved and then removed, counted from 1
  } cases[] = {
      {"two files in one calendar", {"journal/same.ics", "journal/same copy.ics"}, {1, 2}},
      {"one event in two calendars", {"home/same.ics", "work/same.ics"}, {2, 1}},
      {"5,000 copies in one calendar", manyCopies, {177, 1114, 1, 5000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<QString, Held> written = writeCopies(c.files);
    std::map<QString, Held> expected = everyFile();

    // Listed: one card per file, each named apart, each showing its own file.
    const std::vector<EventPtr> cards = all();
    std::map<QString, EventPtr> byTitle;
    QSet<QString> identifiers;
    for (const EventPtr& card : cards) {
      byTitle[card->title] = card;
      identifiers.insert(card->eventIdentifier());
    }
    ASSERT_EQ(byTitle.size(), size_t(c.files.size()));
    EXPECT_EQ(identifiers.size(), size_t(c.files.size()));

    // Opened by its identifier: every card its own file.
    for (const auto& [path, held] : written) {
      const EventPtr opened = store->eventWithIdentifier(byTitle.at(held.title)->eventIdentifier());
      ASSERT_TRUE(opened) << held.title.toStdString();
      ASSERT_EQ(opened->title, held.title);
      ASSERT_EQ(opened->notes, held.notes);
    }

    for (const int n : c.edited) {
      const QString title = QStringLiteral("copy %1").arg(n);
      const QString path = root() + '/' + c.files[n - 1];
      const EventPtr opened = store->eventWithIdentifier(byTitle.at(title)->eventIdentifier());
      ASSERT_TRUE(opened) << n;
      opened->notes = QStringLiteral("typed into copy %1").arg(n);
      opened->startDate = berlin(2026, 1, 6, 9);
      opened->endDate = berlin(2026, 1, 6, 10);
      ASSERT_TRUE(store->saveEvent(opened, Span::thisEvent).ok()) << n;
      expected[path].notes = *opened->notes;
      EXPECT_EQ(everyFile(), expected) << "saved copy " << n;
      EXPECT_EQ(store->eventWithIdentifier(opened->eventIdentifier())->notes, opened->notes);
    }
    for (const int n : c.edited) {
      const QString title = QStringLiteral("copy %1").arg(n);
      const EventPtr opened = store->eventWithIdentifier(byTitle.at(title)->eventIdentifier());
      ASSERT_TRUE(opened) << n;
      ASSERT_EQ(opened->title, title);
      ASSERT_TRUE(store->removeEvent(opened, Span::thisEvent).ok()) << n;
      expected.erase(root() + '/' + c.files[n - 1]);
      EXPECT_EQ(everyFile(), expected) << "removed copy " << n;
    }
    EXPECT_EQ(all().size(), c.files.size() - c.edited.size());
    for (const char* folder : {"journal", "home", "work"}) QDir(root() + '/' + folder).removeRecursively();
  }
}

// A file that alone holds its UID is named by the UID, as before; and the
// UID alone still finds an item when several files hold it (an identifier
// kept from before), the first of them by calendar and file name.
TEST_F(EventKitSameUid, AUidAloneStillNamesAnItem) {
  writeCopies({"work/same.ics", "home/same.ics"});
  writeText(root() + "/home/alone.ics", eventText("alone", "Alone", "On its own"));
  const auto alone = store->eventWithIdentifier("alone");
  ASSERT_TRUE(alone);
  EXPECT_EQ(alone->eventIdentifier(), "alone");
  EXPECT_EQ(alone->calendarItemIdentifier(), "alone");
  const auto first = store->eventWithIdentifier("same");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->title, "copy 2") << "home comes before work";
  EXPECT_EQ(first->calendar->calendarIdentifier, "home");
  EXPECT_NE(first->calendarItemIdentifier(), "same");

  // Once one file is left, it is named by its UID again; the name it had still finds it.
  const QString named = first->calendarItemIdentifier();
  QFile::remove(root() + "/work/same.ics");
  EXPECT_EQ(all().size(), 2u);
  const auto left = store->eventWithIdentifier(named);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->title, "copy 2");
  EXPECT_EQ(left->calendarItemIdentifier(), "same");
}

// A name that points at a file must find that file holding that UID: not
// another file, not another UID.
TEST_F(EventKitSameUid, ANameFindsNothingWhenItsFileNoLongerHoldsItsUid) {
  writeCopies({"home/a.ics", "home/b.ics"});
  const auto cards = all();
  ASSERT_EQ(cards.size(), 2u);
  const EventPtr a = cards[0]->title == "copy 1" ? cards[0] : cards[1];
  const QString name = a->calendarItemIdentifier();
  writeText(root() + "/home/a.ics", eventText("other", "Other", "Another item now"));
  EXPECT_EQ(all().size(), 2u);
  EXPECT_FALSE(store->eventWithIdentifier(name));
  EXPECT_FALSE(store->calendarItemWithIdentifier(name));
  EXPECT_EQ(store->eventWithIdentifier("same")->title, "copy 2");
}

// Occurrences of a series held by two files are named by their file: a
// change to one occurrence goes into its own file as an override.
TEST_F(EventKitSameUid, AnOccurrenceIsNamedByTheFileOfItsSeries) {
  const auto written = writeCopies({"home/same.ics", "work/same.ics"}, "RRULE:FREQ=DAILY;COUNT=3\r\n");
  const auto cards = all();
  ASSERT_EQ(cards.size(), 6u);
  QSet<QString> identifiers;
  for (const auto& card : cards) identifiers.insert(card->eventIdentifier());
  EXPECT_EQ(identifiers.size(), 6u);
  for (const auto& card : cards) {
    if (card->title != "copy 2" || card->startDate != berlin(2026, 1, 6, 9)) continue;
    const EventPtr occurrence = store->eventWithIdentifier(card->eventIdentifier());
    ASSERT_TRUE(occurrence);
    ASSERT_EQ(occurrence->occurrenceDate(), berlin(2026, 1, 6, 9));
    ASSERT_EQ(occurrence->title, "copy 2");
    occurrence->notes = "Only on the sixth";
    ASSERT_TRUE(store->saveEvent(occurrence, Span::thisEvent).ok());
  }
  EXPECT_EQ(readText(root() + "/home/same.ics"), eventText("same", "copy 1", "words of copy 1",
                                                            "RRULE:FREQ=DAILY;COUNT=3\r\n"));
  EXPECT_TRUE(readText(root() + "/work/same.ics").contains("RECURRENCE-ID"));
  EXPECT_TRUE(readText(root() + "/work/same.ics").contains("Only on the sixth"));
}

// Reminders are named by their files as events are.
TEST_F(EventKitSameUid, RemindersOfOneUidAreEachTheirOwn) {
  const QString list = store->remindersFolder() + '/' + defaultList().calendarIdentifier;
  const QString todo = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VTODO\r\nUID:task\r\n"
                       "DTSTAMP:20251201T000000Z\r\nSUMMARY:%1\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
  const std::map<QString, QString> titles{{list + "/task.ics", "Seeds"}, {list + "/task copy.ics", "Water"}};
  for (const auto& [path, title] : titles) writeText(path, todo.arg(title));
  const auto reminders = store->remindersMatchingPredicate(store->predicateForRemindersInCalendars(std::nullopt));
  ASSERT_TRUE(reminders);
  ASSERT_EQ(reminders->size(), 2u);
  for (const ReminderPtr& reminder : *reminders) {
    const auto opened =
        std::dynamic_pointer_cast<Reminder>(store->calendarItemWithIdentifier(reminder->calendarItemIdentifier()));
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->title, reminder->title);
    opened->notes = "typed into " + reminder->title;
    ASSERT_TRUE(store->saveReminder(opened, true).ok());
  }
  for (const auto& [path, title] : titles) {
    EXPECT_EQ(propertyOf(readText(path), "SUMMARY"), title);
    EXPECT_EQ(propertyOf(readText(path), "DESCRIPTION"), "typed into " + title);
    EXPECT_EQ(propertyOf(readText(path), "UID"), "task");
  }
}

// A UID held by several files is named once per start, with its files.
TEST_F(EventKitSameUid, AUidOfSeveralFilesIsLoggedOncePerStartNamingTheFiles) {
  writeCopies({"home/same.ics", "work/same.ics", "work/same copy.ics"});
  writeText(root() + "/home/alone.ics", eventText("alone", "Alone", "On its own"));
  const QString line = "Several calendar files hold one UID, each an item of its own: " +
                       masked(root() + "/home/same.ics") + ", " + masked(root() + "/work/same copy.ics") + ", " +
                       masked(root() + "/work/same.ics");
  for (int start = 0; start < 2; ++start) {
    foundation::LogCapture log;
    store.reset();
    QHashSeed::resetRandomGlobalSeed();
    store = std::make_unique<EventStore>();
    EXPECT_EQ(all().size(), 4u);
    EXPECT_EQ(store->eventWithIdentifier("same")->title, "copy 1");
    writeText(root() + "/home/alone.ics", eventText("alone", "Alone", QStringLiteral("Changed %1").arg(start)));
    EXPECT_EQ(all().size(), 4u);
    EXPECT_EQ(log.lines(), QStringList{line}) << "start " << start;
  }
}

// A later start names each item by what the files hold now: a peer removed
// one of two copies, copied a file that was alone, and gave a third file the
// UID of another since the last start.
TEST_F(EventKitSameUid, ALaterStartNamesItemsByWhatAPeerChangedSinceTheLastOne) {
  writeCopies({"home/same.ics", "work/same.ics"});
  writeText(root() + "/home/alone.ics", eventText("alone", "Alone", "On its own"));
  writeText(root() + "/home/moving.ics", eventText("moving", "Moving", "Here"));
  writeText(root() + "/work/other.ics", eventText("other", "Other", "There"));
  ASSERT_EQ(all().size(), 5u);
  const QString folder = root();
  store.reset(); // the index written, as at a quit
  ASSERT_TRUE(QFile::remove(folder + "/work/same.ics"));
  writeText(folder + "/work/alone copy.ics", eventText("alone", "Alone", "On its own"));
  writeText(folder + "/work/other.ics", eventText("moving", "Other", "There"));
  foundation::LogCapture log;
  QHashSeed::resetRandomGlobalSeed();
  store = std::make_unique<EventStore>();
  QStringList names;
  for (const EventPtr& event : all()) names << event->eventIdentifier();
  names.sort();
  EXPECT_EQ(names, (QStringList{"alone#home/alone.ics", "alone#work/alone%20copy.ics", "moving#home/moving.ics",
                                "moving#work/other.ics", "same"}));
  QStringList lines = log.lines();
  lines.sort();
  const QString shared = "Several calendar files hold one UID, each an item of its own: ";
  EXPECT_EQ(lines, (QStringList{shared + masked(root() + "/home/alone.ics") + ", " +
                                    masked(root() + "/work/alone copy.ics"),
                                shared + masked(root() + "/home/moving.ics") + ", " +
                                    masked(root() + "/work/other.ics")}));
  EXPECT_EQ(store->eventWithIdentifier("same")->title, "copy 1");
}

// The names are the same in every process: a name handed out here opens
// and saves the same file in a second process, which reads the persistent
// index this one wrote.
class SecondStart : public EventKitSameUid {
public:
  void TestBody() override {}
  using StoreFixture::store;
};

// Opens the item named by the first argument, prints its title and saves the
// second argument as its notes.
const testsupport::SecondProcessStep saveStep("eventkit.sameUid.save", [](const QStringList& arguments) {
  SecondStart start;
  const EventPtr event = start.store->eventWithIdentifier(arguments.value(0));
  if (!event) return 1;
  std::fputs(qPrintable(event->title + '\n'), stdout);
  event->notes = arguments.value(1);
  return start.store->saveEvent(event, Span::thisEvent).ok() ? 0 : 2;
});

TEST_F(EventKitSameUid, ANameOpensTheSameFileInTheNextProcess) {
  auto expected = writeCopies({"home/same.ics", "work/same.ics"});
  const auto cards = all();
  ASSERT_EQ(cards.size(), 2u);
  const EventPtr second = cards[0]->title == "copy 2" ? cards[0] : cards[1];
  store.reset(); // the index written, as at a quit
  const auto run = testsupport::runInSecondProcess("eventkit.sameUid.save",
                                                   {second->eventIdentifier(), "Written the next day"});
  EXPECT_EQ(run.exitCode, 0) << run.log.join('\n').toStdString();
  EXPECT_EQ(run.output, QStringList{"copy 2"});
  store = std::make_unique<EventStore>();
  expected[root() + "/work/same.ics"].notes = "Written the next day";
  EXPECT_EQ(everyFile(), expected);
}

} // namespace
} // namespace eventkit::testing
