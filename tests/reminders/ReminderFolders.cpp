#include "ReminderFolders.h"

#include "foundation/Files.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <libical/ical.h>

namespace {

void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}


} // namespace

void foundation::PrintTo(const Date& date, std::ostream* out) {
  *out << date.toQDateTime().toUTC().toString(Qt::ISODate).toStdString();
}

ReminderFolders::ReminderFolders() { QDir().mkpath(root()); }

ReminderFolders::~ReminderFolders() { eventkit::EventStore::clearInjectedAuthorizationStatuses(); }

QString ReminderFolders::root() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/orvel/reminders";
}

void ReminderFolders::addList(const QString& folder, const std::optional<QString>& displayName,
                              const std::optional<QString>& color) {
  QDir().mkpath(root() + '/' + folder);
  if (displayName) write(root() + '/' + folder + "/displayname", displayName->toUtf8());
  if (color) write(root() + '/' + folder + "/color", color->toUtf8());
}

void ReminderFolders::addTodo(const QString& folder, const QString& uid, const QString& title, const QString& due,
                              bool completed, const QString& created) {
  QString text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Peer//Tasks//EN\r\nBEGIN:VTODO\r\nUID:" + uid +
                 "\r\nDTSTAMP:20251201T000000Z\r\nCREATED:" + created + "\r\nSUMMARY:" + title + "\r\n";
  if (!due.isEmpty()) text += "DUE" + due + "\r\n";
  text += completed ? "STATUS:COMPLETED\r\nCOMPLETED:20251215T000000Z\r\n" : "STATUS:NEEDS-ACTION\r\n";
  text += "END:VTODO\r\nEND:VCALENDAR\r\n";
  write(todoPath(folder, uid), text.toUtf8());
}

QString ReminderFolders::todoPath(const QString& folder, const QString& uid) {
  return root() + '/' + folder + '/' + uid + ".ics";
}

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
