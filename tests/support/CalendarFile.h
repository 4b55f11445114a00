#pragma once
// An event's calendar file as another program reads it: its title
// (SUMMARY) and notes (DESCRIPTION), unfolded and unescaped, and the number
// of event files under the calendars folder.

#include "store/AuthorizationManager.h"

#include "foundation/Files.h"

#include <QDirIterator>

namespace testsupport {

// The value of the event file's `name` line; "<no file>" or "<no NAME>" without one.
inline QString propertyInFile(const QString& identifier, const QString& name) {
  QDirIterator files(AuthorizationManager::shared()->eventStore().calendarsFolder(), {identifier + ".ics"},
                     QDir::Files, QDirIterator::Subdirectories);
  if (!files.hasNext()) return QStringLiteral("<no file>");
  QString text = QString::fromUtf8(foundation::readFile(files.next()).data);
  text.replace("\r\n", "\n").replace("\n ", "");
  for (const QString& line : text.split(u'\n'))
    if (line.startsWith(name + u':'))
      return line.mid(name.size() + 1)
          .replace("\\n", "\n")
          .replace("\\,", ",")
          .replace("\\;", ";")
          .replace("\\\\", "\\");
  return "<no " + name + ">";
}

inline QString notesInFile(const QString& identifier) { return propertyInFile(identifier, "DESCRIPTION"); }
inline QString titleInFile(const QString& identifier) { return propertyInFile(identifier, "SUMMARY"); }

inline QStringList eventFiles() {
  QDirIterator files(AuthorizationManager::shared()->eventStore().calendarsFolder(), {"*.ics"}, QDir::Files,
                     QDirIterator::Subdirectories);
  QStringList found;
  while (files.hasNext()) found << files.next();
  return found;
}

} // namespace testsupport
