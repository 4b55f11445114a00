#include "ReminderFolderFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace testsupport {

QString remindersRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/orvel/reminders";
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

void addReminderList(const QString& folder, const std::optional<QString>& displayName,
                     const std::optional<QString>& color) {
  QDir().mkpath(remindersRoot() + '/' + folder);
  if (displayName) writeFile(remindersRoot() + '/' + folder + "/displayname", displayName->toUtf8());
  if (color) writeFile(remindersRoot() + '/' + folder + "/color", color->toUtf8());
}

void addTodo(const QString& folder, const Todo& todo) {
  QString text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Peer//Tasks//EN\r\nBEGIN:VTODO\r\nUID:" + todo.uid +
                 "\r\nDTSTAMP:20251201T000000Z\r\nCREATED:" + todo.created + "\r\nSUMMARY:" + todo.title + "\r\n";
  if (!todo.due.isEmpty()) text += "DUE" + todo.due + "\r\n";
  if (!todo.notes.isEmpty()) text += "DESCRIPTION:" + todo.notes + "\r\n";
  text += todo.completed ? "STATUS:COMPLETED\r\nCOMPLETED:20251215T000000Z\r\n" : "STATUS:NEEDS-ACTION\r\n";
  text += "END:VTODO\r\nEND:VCALENDAR\r\n";
  writeFile(todoPath(folder, todo.uid), text.toUtf8());
}

QString todoPath(const QString& folder, const QString& uid) { return remindersRoot() + '/' + folder + '/' + uid + ".ics"; }

} // namespace testsupport
