#pragma once
// A journal store over a calendar database in the test's temporary data
// folder, a manual clock at 2026-01-01 00:00 UTC and the user's calendar fixed
// to en_US in Europe/Berlin. A second event store writes the fixtures.

#include "store/AuthorizationManager.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"

#include <gtest/gtest.h>

class JournalStoreFixture : public testing::Test {
protected:
  JournalStoreFixture();
  ~JournalStoreFixture() override;

  // Full access to events and reminders, published by the access check.
  void grantAccess();
  static foundation::Date berlin(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  eventkit::EventPtr addEvent(const QString& title, foundation::Date start, foundation::TimeInterval length,
                              std::optional<QString> notes = std::nullopt);
  eventkit::ReminderPtr addReminder(const QString& title, std::optional<foundation::Date> due,
                                    bool completed = false, std::optional<QString> notes = std::nullopt);

  foundation::Result<AuthorizationManager::Entries> fetchYear();
  foundation::Result<AuthorizationManager::Entries> fetchMonth();
  static QStringList titles(const AuthorizationManager::Entries& entries);

  foundation::ManualClock clock{foundation::Date::sinceReferenceDate(788918400)};
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"),
                                                    foundation::TimeZone("Europe/Berlin")};
  eventkit::EventStore writer;
  std::shared_ptr<AuthorizationManager> manager = std::make_shared<AuthorizationManager>();

private:
  foundation::Result<AuthorizationManager::Entries>
  run(void (AuthorizationManager::*fetch)(AuthorizationManager::FetchCompletion));
};
