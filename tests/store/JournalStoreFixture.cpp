#include "JournalStoreFixture.h"

using eventkit::AuthorizationStatus;
using eventkit::EntityType;

JournalStoreFixture::JournalStoreFixture() {
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::fullAccess);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::fullAccess);
}

JournalStoreFixture::~JournalStoreFixture() { eventkit::EventStore::clearInjectedAuthorizationStatuses(); }

void JournalStoreFixture::grantAccess() {
  manager->checkCalendarAuthorizationStatus();
  manager->checkRemindersAuthorizationStatus();
  clock.runUntilIdle();
  ASSERT_TRUE(manager->isCalendarAccessGranted.get());
}

foundation::Date JournalStoreFixture::berlin(int year, int month, int day, int hour, int minute, int second) {
  return foundation::Calendar::current()
      .date(foundation::DateComponents{year, month, day, hour, minute, second})
      .value();
}

eventkit::EventPtr JournalStoreFixture::addEvent(const QString& title, foundation::Date start,
                                                 foundation::TimeInterval length,
                                                 std::optional<QString> notes) {
  auto event = eventkit::Event::eventWithEventStore(writer);
  event->calendar = writer.defaultCalendarForNewEvents();
  event->title = title;
  event->notes = std::move(notes);
  event->startDate = start;
  event->endDate = start.addingTimeInterval(length);
  EXPECT_TRUE(writer.saveEvent(event, eventkit::Span::thisEvent, true).ok());
  return event;
}

eventkit::ReminderPtr JournalStoreFixture::addReminder(const QString& title,
                                                       std::optional<foundation::Date> due, bool completed,
                                                       std::optional<QString> notes) {
  auto reminder = eventkit::Reminder::reminderWithEventStore(writer);
  reminder->calendar = writer.defaultCalendarForNewReminders();
  reminder->title = title;
  reminder->notes = std::move(notes);
  reminder->isCompleted = completed;
  if (due) {
    using C = foundation::Calendar::Component;
    reminder->dueDateComponents = foundation::Calendar::current().dateComponents(
        {C::year, C::month, C::day, C::hour, C::minute, C::second}, *due);
  }
  EXPECT_TRUE(writer.saveReminder(reminder, true).ok());
  return reminder;
}

foundation::Result<AuthorizationManager::Entries>
JournalStoreFixture::run(void (AuthorizationManager::*fetch)(AuthorizationManager::FetchCompletion)) {
  std::optional<foundation::Result<AuthorizationManager::Entries>> result;
  (manager.get()->*fetch)([&](foundation::Result<AuthorizationManager::Entries> answer) { result = answer; });
  clock.runUntilIdle();
  if (!result) return foundation::Error{"test", 0, "no answer"};
  return *result;
}

foundation::Result<AuthorizationManager::Entries> JournalStoreFixture::fetchYear() {
  return run(&AuthorizationManager::fetchEventsAndRemindersYear);
}

foundation::Result<AuthorizationManager::Entries> JournalStoreFixture::fetchMonth() {
  return run(&AuthorizationManager::fetchEventsAndRemindersMonth);
}

QStringList JournalStoreFixture::titles(const AuthorizationManager::Entries& entries) {
  QStringList result;
  for (const DiaryEntry& entry : entries) result << entry.eventName;
  return result;
}
