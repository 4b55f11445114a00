#include "StoreFixture.h"

#include "TestEnvironment.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace eventkit::testing {
namespace {

using foundation::ScopedSetting;

QStringList titlesOf(const std::vector<Calendar>& calendars) {
  QStringList titles;
  for (const auto& calendar : calendars) titles << calendar.title;
  return titles;
}

class EventKitCalendars : public StoreFixture {};

TEST_F(EventKitCalendars, ANewStoreGetsOneCalendarAndOneReminderList) {
  EXPECT_EQ(titlesOf(store->calendarsForEntityType(EntityType::event)), QStringList{"Calendar"});
  EXPECT_EQ(titlesOf(store->calendarsForEntityType(EntityType::reminder)), QStringList{"Reminders"});
  EXPECT_EQ(store->defaultCalendarForNewEvents()->title, QStringLiteral("Calendar"));
  EXPECT_EQ(store->defaultCalendarForNewReminders()->title, QStringLiteral("Reminders"));
  const Calendar calendar = defaultCalendar();
  const QString folder = store->calendarsFolder() + '/' + calendar.calendarIdentifier;
  EXPECT_EQ(readText(folder + "/displayname").trimmed(), QStringLiteral("Calendar"));
  EXPECT_TRUE(readText(folder + "/color").trimmed().startsWith('#'));
  EXPECT_TRUE(calendar.color.isValid());
  EXPECT_TRUE(calendar.allowedEntityTypes.event);
  EXPECT_FALSE(calendar.allowedEntityTypes.reminder);

  EventStore second;
  EXPECT_EQ(second.calendarsForEntityType(EntityType::event).size(), 1u);
  EXPECT_EQ(QDir(store->calendarsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(EventKitCalendars, TheDefaultsFollowTheSettingsWhenTheyNameACollection) {
  Calendar work = Calendar::calendarForEntityType(EntityType::event, *store);
  work.title = QStringLiteral("Work");
  ASSERT_TRUE(store->saveCalendar(work, true).ok());
  {
    ScopedSetting setting(QStringLiteral("defaultCalendar"), work.calendarIdentifier);
    EXPECT_EQ(store->defaultCalendarForNewEvents()->title, QStringLiteral("Work"));
  }
  ScopedSetting unknown(QStringLiteral("defaultCalendar"), QStringLiteral("nothing-by-this-name"));
  EXPECT_EQ(store->defaultCalendarForNewEvents()->title, QStringLiteral("Calendar"));
}

// A root that holds no collection gets its default, also when the other root
// already holds collections of its own (a khal calendar, todoman's lists).
TEST_F(EventKitCalendars, AnEmptyRootGetsItsDefaultBesideCollectionsInTheOther) {
  const struct {
    const char* heldRoot;
    EntityType heldKind;
    EntityType emptyKind;
    QString defaultTitle;
  } cases[] = {{"calendars", EntityType::event, EntityType::reminder, "Reminders"},
               {"reminders", EntityType::reminder, EntityType::event, "Calendar"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.heldRoot);
    const QString home = testsupport::temporaryHome() + "/one-sided-" + c.heldRoot;
    ScopedSetting calendars(QStringLiteral("calendarsFolder"), home + "/calendars");
    ScopedSetting reminders(QStringLiteral("remindersFolder"), home + "/reminders");
    writeText(home + '/' + c.heldRoot + "/personal/displayname", "Personal\n");
    {
      EventStore store;
      EXPECT_EQ(titlesOf(store.calendarsForEntityType(c.heldKind)), QStringList{"Personal"}) << "left as it is";
      EXPECT_EQ(titlesOf(store.calendarsForEntityType(c.emptyKind)), QStringList{c.defaultTitle});
      const auto chosen = c.emptyKind == EntityType::event ? store.defaultCalendarForNewEvents()
                                                            : store.defaultCalendarForNewReminders();
      ASSERT_TRUE(chosen);
      EXPECT_EQ(chosen->title, c.defaultTitle);
    }
    EventStore second;
    const QString emptyRoot = c.emptyKind == EntityType::event ? second.calendarsFolder() : second.remindersFolder();
    EXPECT_EQ(QDir(emptyRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1) << "made once";
  }
}

TEST(EventKitSharedRoot, OneFolderForBothKindsServesEachCollectionForBoth) {
  const QString root = testsupport::temporaryHome() + "/vdir";
  ScopedSetting calendars(QStringLiteral("calendarsFolder"), root);
  ScopedSetting reminders(QStringLiteral("remindersFolder"), root);
  foundation::ManualClock clock;
  EventStore store;
  const auto events = store.calendarsForEntityType(EntityType::event);
  const auto lists = store.calendarsForEntityType(EntityType::reminder);
  EXPECT_EQ(titlesOf(events), (QStringList{"Calendar", "Reminders"}));
  EXPECT_EQ(titlesOf(lists), titlesOf(events));
  for (const auto& calendar : events)
    EXPECT_TRUE(calendar.allowedEntityTypes.event && calendar.allowedEntityTypes.reminder);
  EXPECT_EQ(store.defaultCalendarForNewEvents()->title, QStringLiteral("Calendar"));
  EXPECT_EQ(store.defaultCalendarForNewReminders()->title, QStringLiteral("Reminders"));
}

TEST_F(EventKitCalendars, AListIsCreatedInAGeneratedFolderAndRemovedWithItsReminders) {
  Calendar list = Calendar::calendarForEntityType(EntityType::reminder, *store);
  list.title = QStringLiteral("Garden/Beds");
  list.source = defaultList().source;
  ASSERT_TRUE(store->saveCalendar(list, true).ok());
  ASSERT_FALSE(list.calendarIdentifier.isEmpty());
  const QString folder = store->remindersFolder() + '/' + list.calendarIdentifier;
  EXPECT_EQ(readText(folder + "/displayname").trimmed(), QStringLiteral("Garden/Beds"));
  EXPECT_EQ(store->calendarWithIdentifier(list.calendarIdentifier)->title, QStringLiteral("Garden/Beds"));
  EXPECT_EQ(titlesOf(store->calendarsForEntityType(EntityType::reminder)),
            (QStringList{"Garden/Beds", "Reminders"}));

  ReminderPtr task = Reminder::reminderWithEventStore(*store);
  task->title = QStringLiteral("Enter title");
  task->calendar = list;
  ASSERT_TRUE(store->saveReminder(task, true).ok());
  const ReminderPtr kept = saveNewReminder(QStringLiteral("Kept"), std::nullopt);

  ASSERT_TRUE(store->removeCalendar(list, true).ok());
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_FALSE(store->calendarWithIdentifier(list.calendarIdentifier));
  EXPECT_EQ(titlesOf(store->calendarsForEntityType(EntityType::reminder)), QStringList{"Reminders"});
  const auto left = *fetch(store->predicateForRemindersInCalendars(std::nullopt));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0]->title, QStringLiteral("Kept"));
  EXPECT_FALSE(store->calendarItemWithIdentifier(task->calendarItemIdentifier()));
}

TEST_F(EventKitCalendars, RemovalTouchesNothingButADirectChildOfTheRoot) {
  const QString outside = testsupport::temporaryHome() + "/outside";
  writeText(outside + "/precious.txt", "keep me");
  ASSERT_TRUE(QFile::link(outside, store->remindersFolder() + "/linked"));

  for (const QString& identifier : {QStringLiteral(".."), QStringLiteral("../outside"), QStringLiteral("."),
                                    QStringLiteral(""), QStringLiteral("no-such-list")}) {
    Calendar calendar;
    calendar.calendarIdentifier = identifier;
    calendar.allowedEntityTypes.reminder = true;
    const auto removed = store->removeCalendar(calendar, true);
    ASSERT_FALSE(removed.ok()) << identifier.toStdString();
    EXPECT_EQ(removed.error().code, EventStore::calendarNotFound);
  }
  const auto linked = store->calendarWithIdentifier("linked");
  ASSERT_TRUE(linked);
  ASSERT_TRUE(store->removeCalendar(*linked, true).ok());
  EXPECT_FALSE(QFileInfo(store->remindersFolder() + "/linked").isSymLink());
  EXPECT_EQ(readText(outside + "/precious.txt"), QStringLiteral("keep me"));
  EXPECT_TRUE(QFileInfo::exists(store->remindersFolder()));
  EXPECT_TRUE(store->defaultCalendarForNewReminders());
}

TEST_F(EventKitCalendars, RemovingAListLeavesACalendarOfTheSameName) {
  writeText(store->calendarsFolder() + "/same/displayname", "Events\n");
  writeText(store->remindersFolder() + "/same/displayname", "Tasks\n");
  std::optional<Calendar> list;
  for (const auto& calendar : store->calendarsForEntityType(EntityType::reminder))
    if (calendar.calendarIdentifier == "same") list = calendar;
  ASSERT_TRUE(list);
  ASSERT_TRUE(store->removeCalendar(*list, true).ok());
  EXPECT_FALSE(QFileInfo::exists(store->remindersFolder() + "/same"));
  EXPECT_EQ(readText(store->calendarsFolder() + "/same/displayname"), QStringLiteral("Events\n"));
}

TEST_F(EventKitCalendars, ColoursAreReadFromTheColorFile) {
  const QString folder = store->calendarsFolder() + '/' + defaultCalendar().calendarIdentifier;
  struct Case {
    const char* text;
    QColor colour;
  } cases[] = {{"#FF000080\n", QColor(255, 0, 0, 128)}, {"#00ff00", QColor(0, 255, 0)}};
  for (const auto& c : cases) {
    writeText(folder + "/color", c.text);
    EXPECT_EQ(defaultCalendar().color, c.colour) << c.text;
  }
  QFile::remove(folder + "/color");
  EXPECT_TRUE(defaultCalendar().color.isValid());
}

// A file held under a write lease: whoever opens it waits until the lease is
// given up (or the kernel's lease-break time runs out), and the holder hears
// of the open. A refresh that reads the file waits inside its read of files.
class LeasedFile {
public:
  explicit LeasedFile(const QString& path) {
    struct sigaction heard = {};
    heard.sa_handler = [](int) { opened = true; };
    sigemptyset(&heard.sa_mask);
    ::sigaction(SIGIO, &heard, &before_);
    opened = false;
    descriptor_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    held_ = descriptor_ >= 0 && ::fcntl(descriptor_, F_SETLEASE, F_WRLCK) == 0;
  }
  ~LeasedFile() {
    release();
    if (descriptor_ >= 0) ::close(descriptor_);
    ::sigaction(SIGIO, &before_, nullptr);
  }
  bool held() const { return held_; }
  // Returns once someone has begun to open the file.
  void waitForAnOpen() const {
    while (!opened) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void release() {
    if (held_) ::fcntl(descriptor_, F_SETLEASE, F_UNLCK);
    held_ = false;
  }

private:
  static inline std::atomic<bool> opened = false;
  struct sigaction before_ = {};
  int descriptor_ = -1;
  bool held_ = false;
};

TEST_F(EventKitCalendars, CalendarsAreListedWhileARefreshWaitsForAFile) {
  const Calendar calendar = defaultCalendar();
  const QString path = store->calendarsFolder() + '/' + calendar.calendarIdentifier + "/held.ics";
  writeText(path, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:held\r\n"
                  "DTSTAMP:20251201T000000Z\r\nDTSTART:20260105T080000Z\r\nSUMMARY:Held\r\n"
                  "END:VEVENT\r\nEND:VCALENDAR\r\n");
  LeasedFile held(path);
  if (!held.held()) GTEST_SKIP() << "this file system takes no leases";
  const quint64 parsedBefore = EventStore::statistics().filesParsed;
  std::vector<EventPtr> read;
  std::thread reader([&read] {
    EventStore other;
    read = other.eventsMatchingPredicate(
        other.predicateForEventsWithStartDate(berlin(2026, 1, 1), berlin(2026, 2, 1), std::nullopt));
  });
  held.waitForAnOpen();

  EXPECT_EQ(titlesOf(store->calendarsForEntityType(EntityType::event)), QStringList{"Calendar"});
  EXPECT_EQ(store->calendarWithIdentifier(calendar.calendarIdentifier)->title, QStringLiteral("Calendar"));
  EXPECT_EQ(store->defaultCalendarForNewEvents()->calendarIdentifier, calendar.calendarIdentifier);
  EXPECT_EQ(EventStore::statistics().filesParsed, parsedBefore) << "listed while the file was being read";

  held.release();
  reader.join();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->title, QStringLiteral("Held"));
}

class EventKitAccess : public StoreFixture {};

TEST_F(EventKitAccess, RequestsAnswerOnTheMainQueueWithTheStatus) {
  struct Case {
    AuthorizationStatus status;
    std::optional<AuthorizationStatus> answer;
    bool granted;
    AuthorizationStatus after;
  } cases[] = {
      {AuthorizationStatus::fullAccess, std::nullopt, true, AuthorizationStatus::fullAccess},
      {AuthorizationStatus::denied, std::nullopt, false, AuthorizationStatus::denied},
      {AuthorizationStatus::restricted, AuthorizationStatus::fullAccess, false,
       AuthorizationStatus::restricted},
      {AuthorizationStatus::notDetermined, AuthorizationStatus::fullAccess, true,
       AuthorizationStatus::fullAccess},
      {AuthorizationStatus::notDetermined, AuthorizationStatus::denied, false, AuthorizationStatus::denied},
      {AuthorizationStatus::writeOnly, AuthorizationStatus::writeOnly, false, AuthorizationStatus::writeOnly},
  };
  for (const auto& c : cases) {
    EventStore::injectAuthorizationStatus(EntityType::reminder, c.status, c.answer);
    std::optional<bool> granted;
    store->requestFullAccessToReminders(
        [&](bool answer, std::optional<foundation::Error>) { granted = answer; });
    EXPECT_FALSE(granted.has_value());
    clock.runUntilIdle();
    EXPECT_EQ(granted, c.granted);
    EXPECT_EQ(EventStore::authorizationStatusForEntityType(EntityType::reminder), c.after);
    EXPECT_EQ(EventStore::authorizationStatusForEntityType(EntityType::event),
              AuthorizationStatus::fullAccess);
  }
}

TEST_F(EventKitAccess, DeniedAccessHidesAndProtectsTheStore) {
  const EventPtr event = saveNewEvent(QStringLiteral("Entry"), berlin(2026, 1, 2, 8), berlin(2026, 1, 2, 9));
  const ReminderPtr reminder = saveNewReminder(QStringLiteral("Task"), std::nullopt);
  EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::denied);
  EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::denied);

  EXPECT_TRUE(store->calendarsForEntityType(EntityType::event).empty());
  EXPECT_TRUE(store
                  ->eventsMatchingPredicate(store->predicateForEventsWithStartDate(
                      berlin(2025, 1, 1), berlin(2027, 1, 1), std::nullopt))
                  .empty());
  EXPECT_FALSE(store->eventWithIdentifier(event->eventIdentifier()));
  EXPECT_FALSE(store->calendarItemWithIdentifier(reminder->calendarItemIdentifier()));
  EXPECT_FALSE(fetch(store->predicateForRemindersInCalendars(std::nullopt)).has_value());
  event->title = QStringLiteral("Changed");
  const auto saved = store->saveEvent(event, Span::thisEvent);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error().code, EventStore::accessDenied);
  EXPECT_FALSE(store->removeReminder(reminder, true).ok());
  EXPECT_FALSE(readText(fileOf(event->calendarItemIdentifier())).contains("Changed"));
  EXPECT_FALSE(fileOf(reminder->calendarItemIdentifier()).isEmpty());
}

TEST_F(EventKitAccess, WriteOnlyAccessSavesEventsButReadsNone) {
  EventPtr event = Event::eventWithEventStore(*store);
  event->startDate = berlin(2026, 1, 2, 8);
  event->endDate = berlin(2026, 1, 2, 9);
  event->calendar = defaultCalendar();
  EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::writeOnly);
  EXPECT_TRUE(store->saveEvent(event, Span::thisEvent).ok());
  EXPECT_FALSE(store->eventWithIdentifier(event->eventIdentifier()));
  EXPECT_FALSE(fileOf(event->calendarItemIdentifier()).isEmpty());
}

TEST(EventKitUnusableFolder, AFolderThatCannotBeOpenedDeniesAccessWithAReason) {
  const QString blocker = testsupport::temporaryHome() + "/not-a-folder";
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ScopedSetting calendars(QStringLiteral("calendarsFolder"), blocker + "/calendars");
  foundation::ManualClock clock;
  EXPECT_EQ(EventStore::authorizationStatusForEntityType(EntityType::event), AuthorizationStatus::denied);
  EXPECT_EQ(EventStore::authorizationStatusForEntityType(EntityType::reminder),
            AuthorizationStatus::fullAccess);
  EventStore store;
  std::optional<foundation::Error> error;
  bool granted = true;
  store.requestFullAccessToEvents([&](bool answer, std::optional<foundation::Error> e) {
    granted = answer;
    error = e;
  });
  clock.runUntilIdle();
  EXPECT_FALSE(granted);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->code, EventStore::accessDenied);
  EXPECT_TRUE(store.calendarsForEntityType(EntityType::event).empty());
  EXPECT_EQ(store.calendarsForEntityType(EntityType::reminder).size(), 1u);
}

} // namespace
} // namespace eventkit::testing
