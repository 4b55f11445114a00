#pragma once
// A calendar store in the test's temporary data folder, a manual clock, the
// user's zone fixed to Europe/Berlin, and checks on the files written.

#include "eventkit/EventStore.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace eventkit::testing {

class StoreFixture : public ::testing::Test {
protected:
  StoreFixture();
  ~StoreFixture() override;

  // Every .ics file under both roots must pass libical's strict parser.
  void TearDown() override;

  static foundation::Date berlin(int year, int month, int day, int hour = 0, int minute = 0);
  static QString readText(const QString& path);
  static void writeText(const QString& path, const QString& text);
  // The .ics files under `root`, recursively, sorted.
  static QStringList icsFiles(const QString& root);
  QString fileOf(const QString& uid) const;

  Calendar defaultCalendar() const { return *store->defaultCalendarForNewEvents(); }
  Calendar defaultList() const { return *store->defaultCalendarForNewReminders(); }
  EventPtr saveNewEvent(const QString& title, foundation::Date start, foundation::Date end);
  ReminderPtr saveNewReminder(const QString& title, std::optional<foundation::DateComponents> due);
  // Runs the asynchronous reminders fetch to its answer.
  std::optional<std::vector<ReminderPtr>> fetch(const Predicate& predicate);

  foundation::ManualClock clock{foundation::Date::sinceReferenceDate(788918400)}; // 2026-01-01 00:00 UTC
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("de_DE"),
                                                    foundation::TimeZone("Europe/Berlin")};
  std::unique_ptr<EventStore> store;
};

// Errors of libical's strict reading of `bytes`; empty when it is valid.
QStringList strictProblems(const QByteArray& bytes);

} // namespace eventkit::testing
