#pragma once
// Reminder lists as folders of the test's temporary reminders root: a folder
// per list with `displayname` and `color` files, an .ics file per VTODO, and
// checks on what the program wrote there. The manual clock stands at
// Thursday 1 January 2026, 10:00 in Berlin.

#include "eventkit/EventStore.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <optional>

namespace foundation {
// Dates in failure messages, as UTC.
void PrintTo(const Date& date, std::ostream* out);
} // namespace foundation

class ReminderFolders : public testing::Test {
protected:
  ReminderFolders();
  ~ReminderFolders() override;

  // The reminders root of the stores this test makes.
  static QString root();
  // A list folder; a missing name or colour leaves out its file.
  static void addList(const QString& folder, const std::optional<QString>& displayName,
                      const std::optional<QString>& color = QStringLiteral("#FF9500"));
  // A VTODO file `uid`.ics in `folder`. `due` is the DUE line's value part
  // after "DUE" (";VALUE=DATE:20260105", ":20260105T093000"), empty for none.
  static void addTodo(const QString& folder, const QString& uid, const QString& title, const QString& due = {},
                      bool completed = false, const QString& created = QStringLiteral("20251201T000000Z"));
  static QString todoPath(const QString& folder, const QString& uid);
  static QByteArray read(const QString& path);
  // Every .ics file under the root with its bytes.
  static std::map<QString, QByteArray> snapshot();
  // The VTODO components libical reads from the file (a valid file holds one),
  // and the file's DUE line, if any.
  static int todoCount(const QString& path);
  static QString dueLine(const QString& path);

  static foundation::Date berlin(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

  foundation::ManualClock clock{berlin(2026, 1, 1, 10, 0)};
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"),
                                                    foundation::TimeZone("Europe/Berlin")};
  foundation::LogCapture log;
};
