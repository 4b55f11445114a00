#include "ReminderFolders.h"

#include "ReminderFolderFiles.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <libical/ical.h>

void foundation::PrintTo(const Date& date, std::ostream* out) {
  *out << date.toQDateTime().toUTC().toString(Qt::ISODate).toStdString();
}

ReminderFolders::ReminderFolders() { QDir().mkpath(root()); }

ReminderFolders::~ReminderFolders() { eventkit::EventStore::clearInjectedAuthorizationStatuses(); }

QString ReminderFolders::root() { return testsupport::remindersRoot(); }

void ReminderFolders::addList(const QString& folder, const std::optional<QString>& displayName,
                              const std::optional<QString>& color) {
  testsupport::addReminderList(folder, displayName, color);
}

void ReminderFolders::addTodo(const QString& folder, const QString& uid, const QString& title, const QString& due,
                              bool completed, const QString& created) {
  testsupport::addTodo(folder, {.uid = uid, .title = title, .due = due, .completed = completed, .created = created});
}

QString ReminderFolders::todoPath(const QString& folder, const QString& uid) { return testsupport::todoPath(folder, uid); }

QByteArray ReminderFolders::read(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

std::map<QString, QByteArray> ReminderFolders::snapshot() {
  std::map<QString, QByteArray> files;
  QDirIterator it(root(), {"*.ics"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[path] = read(path);
  }
  return files;
}

int ReminderFolders::todoCount(const QString& path) {
  icalcomponent* calendar = icalparser_parse_string(read(path).constData());
  if (!calendar) return 0;
  int count = 0;
  for (icalcomponent* todo = icalcomponent_get_first_component(calendar, ICAL_VTODO_COMPONENT); todo;
       todo = icalcomponent_get_next_component(calendar, ICAL_VTODO_COMPONENT))
    ++count;
  icalcomponent_free(calendar);
  return count;
}

QString ReminderFolders::dueLine(const QString& path) {
  for (const QString& line : QString::fromUtf8(read(path)).split("\r\n"))
    if (line.startsWith("DUE")) return line;
  return {};
}

foundation::Date ReminderFolders::berlin(int year, int month, int day, int hour, int minute, int second) {
  foundation::ScopedCalendarPreferences zone(foundation::Locale("en_US"), foundation::TimeZone("Europe/Berlin"));
  return *foundation::Calendar::current().date(
      {.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second});
}
