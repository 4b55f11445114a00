#include "JournalStoreFixture.h"

#include "foundation/Log.h"
#include "foundation/UUID.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;

namespace {

class WriteTest : public JournalStoreFixture {
protected:
  foundation::Result<DiaryEntry> save(const DiaryEntry& entry) {
    std::optional<foundation::Result<DiaryEntry>> result;
    manager->saveEntry(entry, [&](foundation::Result<DiaryEntry> answer) { result = answer; });
    clock.runUntilIdle();
    if (!result) return foundation::Error{"test", 0, "no answer"};
    return *result;
  }

  foundation::Result<void> remove(const QString& identifier) {
    std::optional<foundation::Result<void>> result;
    manager->deleteEntry(identifier, [&](foundation::Result<void> answer) { result = answer; });
    clock.runUntilIdle();
    if (!result) return foundation::Error{"test", 0, "no answer"};
    return *result;
  }

  AuthorizationManager::Entries search(const QString& query) {
    std::optional<AuthorizationManager::Entries> result;
    manager->performSearch(query, [&](AuthorizationManager::Entries found) { result = found; });
    clock.runUntilIdle();
    return result.value_or(AuthorizationManager::Entries{{.id = "no answer"}});
  }

  static DiaryEntry newEntry(EntryType type, foundation::Date date) {
    return DiaryEntry{.id = foundation::uuidString(),
                      .date = date,
                      .text = "Rain all day\n >>>> #Journal",
                      .eventName = "Tuesday",
                      .eventType = type,
                      .associatedColor = QColor(1, 2, 3),
                      .photoIdentifier = "IMG_7.jpg"};
  }
};

TEST_F(WriteTest, ANewEventLastsAQuarterOfAnHourInTheDefaultCalendar) {
  grantAccess();
  const DiaryEntry entry = newEntry(EntryType::event, berlin(2025, 12, 30, 10, 5, 30));
  const auto saved = save(entry);
  ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();

  const eventkit::EventPtr event = writer.eventWithIdentifier(saved.value().id);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->calendar, writer.defaultCalendarForNewEvents());
  EXPECT_EQ(event->title, "Tuesday");
  EXPECT_EQ(event->notes, entry.text);
  EXPECT_EQ(event->startDate, entry.date);
  EXPECT_EQ(event->endDate, entry.date.addingTimeInterval(15 * 60));

  const DiaryEntry expected{.id = event->eventIdentifier(),
                            .date = entry.date,
                            .eventEndDate = event->endDate,
                            .text = entry.text,
                            .eventName = entry.eventName,
                            .eventType = EntryType::event,
                            .associatedColor = writer.defaultCalendarForNewEvents()->color};
  EXPECT_EQ(saved.value(), expected);
  EXPECT_EQ(manager->entries.get(), AuthorizationManager::Entries{expected});
}

TEST_F(WriteTest, SavingAnExistingEventReplacesItInPlace) {
  grantAccess();
  addEvent("First", berlin(2025, 12, 20, 9), 3600);
  const auto second = addEvent("Second", berlin(2025, 12, 21, 9), 3600);
  addEvent("Third", berlin(2025, 12, 22, 9), 3600);
  ASSERT_TRUE(fetchYear().ok());

  DiaryEntry changed = manager->entries.get()[1];
  ASSERT_TRUE(changed.calendarEvent);
  changed.eventName = "Second, renamed";
  changed.eventEndDate = berlin(2025, 12, 21, 12);
  const auto saved = save(changed);
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.value().id, second->eventIdentifier());
  EXPECT_FALSE(saved.value().calendarEvent);
  EXPECT_EQ(titles(manager->entries.get()), (QStringList{"First", "Second, renamed", "Third"}));
  EXPECT_EQ(writer.eventWithIdentifier(second->eventIdentifier())->endDate, berlin(2025, 12, 21, 12));
}

TEST_F(WriteTest, AnEventEndingBeforeItStartsIsRefusedAndNothingIsWritten) {
  grantAccess();
  const auto stored = addEvent("Stored", berlin(2025, 12, 21, 9), 3600);
  ASSERT_TRUE(fetchYear().ok());
  DiaryEntry existing = manager->entries.get().front();
  DiaryEntry fresh = newEntry(EntryType::event, berlin(2025, 12, 30, 10));

  for (DiaryEntry* entry : {&fresh, &existing}) {
    SCOPED_TRACE(entry->eventName.toStdString());
    entry->eventEndDate = entry->date.addingTimeInterval(-60);
    const auto saved = save(*entry);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().domain, "AuthorizationManagerError");
    EXPECT_EQ(saved.error().code, 0);
    EXPECT_EQ(saved.error().message, "Event ends before it starts.");
  }
  EXPECT_EQ(titles(manager->entries.get()), QStringList{"Stored"});
  eventkit::EventStore reader;
  const auto events = reader.eventsMatchingPredicate(
      reader.predicateForEventsWithStartDate(berlin(2025, 12, 1), berlin(2026, 1, 31), std::nullopt));
  ASSERT_EQ(events.size(), 1u) << "no file for the refused new event";
  EXPECT_EQ(events.front()->title, "Stored");
  EXPECT_EQ(events.front()->endDate, stored->endDate);

  // An event of no length is kept.
  fresh.eventEndDate = fresh.date;
  const auto instant = save(fresh);
  ASSERT_TRUE(instant.ok()) << instant.error().message.toStdString();
  EXPECT_EQ(instant.value().eventEndDate, fresh.date);
}

TEST_F(WriteTest, AReminderGetsItsDueDateToTheMinute) {
  grantAccess();
  const DiaryEntry entry = newEntry(EntryType::reminder, berlin(2026, 1, 3, 18, 45, 59));
  const auto saved = save(entry);
  ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
  EXPECT_EQ(saved.value().date, entry.date); // the full date, seconds included
  EXPECT_FALSE(saved.value().eventEndDate);

  auto reminder =
      std::dynamic_pointer_cast<eventkit::Reminder>(writer.calendarItemWithIdentifier(saved.value().id));
  ASSERT_TRUE(reminder);
  EXPECT_EQ(reminder->calendar, writer.defaultCalendarForNewReminders());
  EXPECT_EQ(reminder->dueDateComponents, (foundation::DateComponents{2026, 1, 3, 18, 45}));

  // Saving it again updates the same reminder.
  DiaryEntry again = saved.value();
  again.text = "Rain stopped";
  ASSERT_TRUE(save(again).ok());
  reminder =
      std::dynamic_pointer_cast<eventkit::Reminder>(writer.calendarItemWithIdentifier(saved.value().id));
  EXPECT_EQ(reminder->notes, "Rain stopped");
  EXPECT_EQ(manager->entries.get().size(), 1u);
}

TEST_F(WriteTest, AReminderEntryNamingAnEventBecomesANewReminder) {
  grantAccess();
  const auto event = addEvent("Walk", berlin(2025, 12, 31, 17), 1800);
  DiaryEntry entry = newEntry(EntryType::reminder, berlin(2026, 1, 2, 9));
  entry.id = event->eventIdentifier();
  const auto saved = save(entry);
  ASSERT_TRUE(saved.ok());
  EXPECT_NE(saved.value().id, event->eventIdentifier());
  EXPECT_EQ(writer.eventWithIdentifier(event->eventIdentifier())->title, "Walk");
}

TEST_F(WriteTest, WithoutAccessNothingIsSavedOrDeleted) {
  const auto event = addEvent("Walk", berlin(2025, 12, 31, 17), 1800);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::denied);
  const auto saved = save(newEntry(EntryType::event, berlin(2025, 12, 30, 10)));
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), (foundation::Error{"AuthorizationManagerError", 0, "Access not granted."}));
  const auto removed = remove(event->eventIdentifier());
  ASSERT_FALSE(removed.ok());
  EXPECT_EQ(removed.error().message, "Calendar access not granted.");
  EXPECT_TRUE(manager->entries.get().empty());
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::fullAccess);
  EXPECT_TRUE(writer.eventWithIdentifier(event->eventIdentifier()));
}

TEST_F(WriteTest, DeletesEventsAndRemindersAndReportsWhatItCannotFind) {
  grantAccess();
  const auto event = addEvent("Walk", berlin(2025, 12, 31, 17), 1800);
  const auto reminder = addReminder("Call", berlin(2025, 12, 1, 9, 30));
  ASSERT_TRUE(fetchYear().ok());

  EXPECT_TRUE(remove(event->eventIdentifier()).ok());
  EXPECT_TRUE(remove(reminder->calendarItemIdentifier()).ok());
  EXPECT_FALSE(writer.eventWithIdentifier(event->eventIdentifier()));
  EXPECT_FALSE(writer.calendarItemWithIdentifier(reminder->calendarItemIdentifier()));
  EXPECT_EQ(manager->entries.get().size(), 2u); // callers fetch again

  const auto missing = remove(event->eventIdentifier());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), (foundation::Error{"EventKitError", 0, "Event not found"}));
}

// One event in two calendars (one UID, two files): each entry saves into
// and deletes its own file.
TEST_F(WriteTest, EntriesOfOneUidInTwoCalendarsSaveAndDeleteTheirOwnFiles) {
  grantAccess();
  const QString home = writer.calendarsFolder() + "/home/same.ics";
  const QString work = writer.calendarsFolder() + "/work/same.ics";
  for (const auto& [path, title] : {std::pair(home, QString("Home walk")), std::pair(work, QString("Work walk"))}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:same\r\n"
                "DTSTAMP:20251201T000000Z\r\nDTSTART:20251230T070000Z\r\nDTEND:20251230T080000Z\r\nSUMMARY:" +
                title + "\r\nDESCRIPTION:Words of " + title + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                   .toUtf8());
  }
  const auto fetched = fetchYear();
  ASSERT_TRUE(fetched.ok());
  std::map<QString, DiaryEntry> byTitle;
  for (const DiaryEntry& entry : fetched.value()) byTitle[entry.eventName] = entry;
  ASSERT_EQ(byTitle.size(), 2u);
  ASSERT_NE(byTitle["Home walk"].id, byTitle["Work walk"].id);

  DiaryEntry edited = byTitle["Work walk"];
  edited.text = "Typed at work\n";
  ASSERT_TRUE(save(edited).ok());
  const auto notes = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).section("DESCRIPTION:", 1).section("\r\n", 0, 0)
                                          : QStringLiteral("<no file>");
  };
  EXPECT_EQ(notes(home), "Words of Home walk");
  EXPECT_EQ(notes(work), "Typed at work\\n");

  ASSERT_TRUE(remove(byTitle["Work walk"].id).ok());
  EXPECT_FALSE(QFile::exists(work));
  EXPECT_EQ(notes(home), "Words of Home walk");
}

TEST_F(WriteTest, SearchFindsTitlesAndTextsInAnyCaseNewestFirst) {
  addEvent("Homework", berlin(2025, 12, 1, 9), 3600);
  addEvent("Lunch", berlin(2025, 12, 20, 12), 3600, "Talked about WORK");
  addEvent("Walk", berlin(2025, 12, 21, 12), 3600, "Nothing");
  addReminder("Networking", berlin(2025, 12, 20, 12));

  foundation::LogCapture log;
  // A fresh store: the search decides access itself.
  const auto found = search("WORK");
  EXPECT_EQ(titles(found), (QStringList{"Lunch", "Networking", "Homework"}));
  EXPECT_EQ(log.lines(),
            (QStringList{"Searching for: <private: 4 chars>", "Match found: <private: 8 chars>",
                         "Match found: <private: 5 chars>", "Match found: <private: 10 chars>"}));
  EXPECT_TRUE(manager->isCalendarAccessGranted.get());
  EXPECT_EQ(manager->entries.get().size(), 4u);
}

TEST_F(WriteTest, SearchFindsWhatAScanOfEveryEntryFinds) {
  addEvent("Zug", berlin(2025, 11, 3, 8), 3600, "Ärger über den Zug, wieder");
  addEvent("STRASSE", berlin(2025, 11, 4, 8), 3600, "Die Straße war leer");
  addEvent("Flug", berlin(2025, 11, 5, 8), 3600, "Nach İstanbul, 20 \u212A kälter");
  addEvent("Odyssee", berlin(2025, 11, 6, 8), 3600, "ΣΊΣΥΦΟΣ rollt");
  addEvent("Ohne Notizen", berlin(2025, 11, 7, 8), 3600);
  addEvent("Long ago: Zug", berlin(2023, 5, 1, 8), 3600, "Ärger über den Zug");
  addReminder("Ärger melden", berlin(2025, 11, 8, 8), false, "Straße");
  QFile series(writer.calendarsFolder() + '/' + writer.defaultCalendarForNewEvents()->calendarIdentifier +
               "/series.ics");
  ASSERT_TRUE(series.open(QIODevice::WriteOnly));
  series.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:series\r\n"
               "DTSTAMP:20251101T000000Z\r\nDTSTART:20251110T070000Z\r\nDTEND:20251110T080000Z\r\n"
               "RRULE:FREQ=DAILY;COUNT=3\r\nSUMMARY:Laufen\r\nDESCRIPTION:Am Fluss\r\nEND:VEVENT\r\n"
               "BEGIN:VEVENT\r\nUID:series\r\nDTSTAMP:20251101T000000Z\r\n"
               "RECURRENCE-ID:20251111T070000Z\r\nDTSTART:20251111T090000Z\r\nDTEND:20251111T100000Z\r\n"
               "SUMMARY:Laufen spät\r\nDESCRIPTION:Im REGEN am Fluss\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  series.close();
  const struct {
    QString query;
    QStringList found; // newest first
  } cases[] = {
      {"ärger über", {"Zug"}},
      {"ÄRGER ÜBER", {"Zug"}},
      {"ärger", {"Ärger melden", "Zug"}},
      {"straße", {"Ärger melden", "STRASSE"}},
      {"strasse", {"STRASSE"}},
      {"istanbul", {}},
      {"İstanbul", {}},
      {"20 k kälter", {"Flug"}},
      {"σίσυφος", {"Odyssee"}},
      {"regen", {"Laufen spät"}},
      {"am fluss", {"Laufen", "Laufen spät", "Laufen"}},
      {"LAUFEN", {"Laufen", "Laufen spät", "Laufen"}},
      {"notizen", {"Ohne Notizen"}},
      {"nirgends", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query.toStdString());
    foundation::LogCapture log;
    const auto found = search(c.query);
    const QStringList logged = log.lines();
    EXPECT_EQ(titles(found), c.found);
    // The same list, order and log lines as the plain scan of the fetched entries.
    foundation::LogCapture scanLog;
    std::optional<AuthorizationManager::Entries> scanned;
    AuthorizationManager::searchEntries(c.query, manager->entries.get(),
                                        [&](AuthorizationManager::Entries entries) { scanned = entries; });
    ASSERT_TRUE(scanned);
    EXPECT_EQ(found, *scanned);
    EXPECT_EQ(logged, scanLog.lines());
  }
}

TEST_F(WriteTest, ASearchWithoutAccessFindsNothing) {
  addEvent("Homework", berlin(2025, 12, 1, 9), 3600);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::denied);
  foundation::LogCapture log;
  EXPECT_TRUE(search("work").empty());
  EXPECT_EQ(log.lines(), QStringList{"Failed to fetch entries: Calendar access not granted."});
}

TEST_F(WriteTest, PhotoLogsBecomeOneEventPerDay) {
  grantAccess();
  const photos::Asset photo;
  manager->createPhotoLogs({{berlin(2025, 12, 1), {photo, photo, photo}}, {berlin(2025, 12, 2), {photo}}},
                           [] {});
  clock.runUntilIdle();
  const auto& entries = manager->entries.get();
  ASSERT_EQ(titles(entries), (QStringList{"Orvel - 3 Photos", "Orvel - 1 Photos"}));
  EXPECT_EQ(entries[0].date, berlin(2025, 12, 1, 1));
  EXPECT_EQ(entries[0].eventEndDate, berlin(2025, 12, 1, 1, 15));
}

TEST_F(WriteTest, DateSearchKeepsTheEntriesOfThatMinute) {
  grantAccess();
  addEvent("At 10:30:59", berlin(2025, 12, 1, 10, 30, 59), 60);
  addEvent("At 10:31", berlin(2025, 12, 1, 10, 31), 60);
  addReminder("At 10:30", berlin(2025, 12, 1, 10, 30));
  std::optional<AuthorizationManager::Entries> found;
  manager->performDateSearch(berlin(2025, 12, 1, 10, 30, 45),
                             [&](AuthorizationManager::Entries entries) { found = entries; });
  clock.runUntilIdle();
  ASSERT_TRUE(found);
  EXPECT_EQ(titles(*found), (QStringList{"At 10:30", "At 10:30:59"}));
}

} // namespace
