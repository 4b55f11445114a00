#pragma once
// Reminder lists as vdir folders of the test's reminders root, as a peer
// writes them: a folder per list with `displayname` and `color` files and an
// .ics file per VTODO.

#include <QByteArray>
#include <QString>

#include <optional>

namespace testsupport {

// The reminders root of the stores a test makes.
QString remindersRoot();
// A file with these bytes, its folders made as needed.
void writeFile(const QString& path, const QByteArray& bytes);
// A list folder; a missing name or colour leaves out its file.
void addReminderList(const QString& folder, const std::optional<QString>& displayName,
                     const std::optional<QString>& color = QStringLiteral("#FF9500"));

struct Todo {
  QString uid;
  QString title;
  QString due = {};   // the DUE line after "DUE" (";VALUE=DATE:20260105", ":20260105T093000"); empty for none
  QString notes = {}; // empty for none
  bool completed = false;
  QString created = QStringLiteral("20251201T000000Z");
};
// The VTODO file `uid`.ics in the list folder.
void addTodo(const QString& folder, const Todo& todo);
QString todoPath(const QString& folder, const QString& uid);

} // namespace testsupport
