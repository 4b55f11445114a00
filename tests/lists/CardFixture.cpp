#include "CardFixture.h"

#include "CalendarFiles.h"
#include "SavedEntry.h"

#include "foundation/MainQueue.h"

using eventkit::AuthorizationStatus;
using eventkit::EntityType;

CardFixture::CardFixture() {
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::fullAccess);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::fullAccess);
  AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
  AuthorizationManager::shared()->checkRemindersAuthorizationStatus();
  clock.runUntilIdle();
}

CardFixture::~CardFixture() {
  host.reset();
  foundation::Background::waitForIdle();
  eventkit::EventStore::clearInjectedAuthorizationStatuses();
}

void CardFixture::mount(Mount options) {
  auto c = creator;
  EntryView view{.state = {.eventStore = eventStore,
                           .selectedEntry = ui::bind(c, &CardCreator::selectedEntry),
                           .entry = ui::bind(c, &CardCreator::entry),
                           .onDelete = options.onDelete,
                           .isSelected = options.isSelected,
                           .isNoteIcon = ui::bind(c, &CardCreator::isNoteIcon),
                           .isReminderOn = ui::bind(c, &CardCreator::isReminderOn),
                           .isPhotoOn = ui::bind(c, &CardCreator::unread),
                           .isCalendarOn = ui::bind(c, &CardCreator::unread),
                           .isFolderOn = ui::bind(c, &CardCreator::unread),
                           .isTextOn = ui::bind(c, &CardCreator::unread),
                           .showReminder = ui::bind(c, &CardCreator::showReminder),
                           .selectedTab = ui::bind(c, &CardCreator::selectedTab)}};
  host = std::make_unique<ui::TestHost>(
      ui::Element(view).environmentObject(appStatePhoto).environmentObject(deleteTriggered),
      ui::TestHost::Options{.size = options.size, .idiom = options.idiom});
  host->settle();
}

DiaryEntry CardFixture::savedEvent(const QString& notes, const QString& title) {
  const DiaryEntry entry{
      .id = "new", .date = clock.now().addingTimeInterval(9 * 3600 + 5 * 60), .text = notes, .eventName = title};
  return testsupport::savedThroughSharedStore(clock, entry);
}

DiaryEntry CardFixture::savedReminder(const QString& title, const QString& notes) {
  auto reminder = eventkit::Reminder::reminderWithEventStore(*eventStore);
  reminder->calendar = eventStore->defaultCalendarForNewReminders();
  reminder->title = title;
  if (!notes.isEmpty()) reminder->notes = notes;
  EXPECT_TRUE(eventStore->saveReminder(reminder, true).ok());
  return DiaryEntry{.id = reminder->calendarItemIdentifier(),
                    .date = clock.now().addingTimeInterval(10 * 3600),
                    .text = notes,
                    .eventName = title,
                    .eventType = EntryType::reminder,
                    .associatedColor = QColor(Qt::red)};
}

void CardFixture::finishWork() {
  foundation::Background::waitForIdle();
  host->settle();
  foundation::Background::waitForIdle();
  host->settle();
}

QString CardFixture::fileOf(const QString& uid) const { return icsFileOf(*eventStore, uid); }
