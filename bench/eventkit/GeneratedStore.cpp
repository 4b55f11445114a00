/*
 * Builds iCalendar folder trees whose paths, dates and texts follow from an item's number, and
 * hands them to the benchmarks through symbolic links. A request runs from prepareLink to
 * storeData, which generates a tree at most once per process for a combination of count, lists and
 * shape, and from there through writeStore to generateStore. Layout decides where item n lies,
 * whether it is a reminder and when it starts, and itemText turns that into file content. Since
 * rewriteItem asks the same Layout, it overwrites the file that generation made, and users of that
 * tree in the same process see the change from then on.
 */
#include "GeneratedStore.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <map>
#include <tuple>

namespace benchdata {
namespace {

using foundation::Date;

// Converts to UTC before formatting, since the Z is quoted literal text and would otherwise mark a
// local time as UTC.
QByteArray utc(Date date) {
  return date.toQDateTime().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

// The result is one unfolded content line: each \\n here is a backslash and an n, the iCalendar
// escape, not a real line break. The item's number goes into two of the reference lines, so no two
// items have equal notes.
QByteArray notesFor(int n) {
  static const QByteArray paragraph =
      "Woke early and wrote for a while before the house stirred. The walk to the station took longer than "
      "usual; the frost made every step careful. At work the planning meeting ran over, and the afternoon "
      "went to the quarterly review. In the evening I read two chapters and thought about what I want from "
      "the next month: more time outside, fewer evenings on the laptop, a steady hour for this journal.\\n";
  QByteArray notes = paragraph + paragraph;
  notes +=
      "\\n >>>> #Health\\n > #Sleep\\n >> #Routine\\nOrvelProject: Garden\\nOrvelProjectTag: Garden/Beds\\n";
  notes += "PhotoUID: 6F1C2A4B-" + QByteArray::number(100000 + n) + "-4E5D-9A7B-2C3D4E5F6A7B/L0/001\\n";
  notes += "URLID: https://example.org/articles/" + QByteArray::number(n) + "\\nselectedColor: #4A90E2";
  return notes;
}

// Written with the item's own date as modification time, as in a store that
// grew over the years (a file modified just now is checked again at each query).
void writeFile(const QString& path, const QByteArray& bytes,
               Date modified = benchmarkNow.addingTimeInterval(-day)) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(bytes);
  // The bytes must leave the buffer before the time is set; written at close instead, they would
  // move the modification time to now.
  file.flush();
  file.setFileTime(modified.toQDateTime(), QFileDevice::FileModificationTime);
}

void writeCollection(const QString& path, const char* title) {
  QDir().mkpath(path);
  writeFile(path + "/displayname", QByteArray(title) + '\n');
  writeFile(path + "/color", "#1BADF8\n");
}

// The order matters: generateStore pairs titles by index, itemPath picks by remainder, and the
// one-folder layout uses entry 0 of each.
const char* const calendarFolders[] = {"/calendars/journal", "/calendars/work", "/calendars/family"};
const char* const listFolders[] = {"/reminders/board", "/reminders/garden", "/reminders/home"};

// The first three lists are the named ones; more are numbered.
QString listFolder(int list) {
  return list < 3 ? QString(listFolders[list]) : QStringLiteral("/reminders/list-%1").arg(list, 2, 10, QChar('0'));
}

// Where item `n` of a store lies and what it is.
struct Layout {
  int items;
  int lists; // of the numbered layout
  Shape shape;

  // Events first, then the reminders of the one-folder store.
  int count() const { return shape == Shape::numbered ? items : items + items / 20; }
  bool isReminder(int n) const { return shape == Shape::numbered ? n % 10 == 9 : n >= items; }
  QByteArray uid(int n) const {
    if (shape == Shape::numbered) return "BENCH-" + QByteArray::number(n).rightJustified(7, '0');
    // A version 5 UUID is derived from namespace and name, so item n keeps its file name from run
    // to run.
    static const QUuid space = QUuid::fromString(QLatin1String("9b2c7f4e-3d1a-4c5b-8e6f-0a1b2c3d4e5f"));
    return QUuid::createUuidV5(space, QByteArray::number(n)).toByteArray(QUuid::WithoutBraces).toUpper();
  }
  QString itemPath(const QString& root, int n) const {
    // Numbered reminders end in 9, so with three lists items 9, 19 and 29 go to lists 0, 1 and 2.
    const QString folder = shape == Shape::numbered
                               ? (isReminder(n) ? listFolder(n % lists) : QString(calendarFolders[n % 3]))
                               : QString(isReminder(n) ? listFolders[0] : calendarFolders[0]);
    return root + folder + '/' + QString::fromLatin1(uid(n)) + ".ics";
  }
  // Spread over the ten years before and around now, reminders among the events.
  Date startOf(int n) const {
    const Date first = benchmarkNow.addingTimeInterval(-9.5 * 365 * day);
    // Reminder k of the one-folder store takes the place of event 20k + 9: with 100000 items the
    // first falls at 9 and the last, k = 4999, at 99989, still inside the ten years.
    const double at = shape == Shape::numbered || n < items ? n : (n - items) * 20.0 + 9;
    return first.addingTimeInterval(at * (10 * 365 * day / items));
  }
};

// Item `n`; `title` is its SUMMARY.
QByteArray itemText(const Layout& layout, int n, const QByteArray& title) {
  const QByteArray uid = layout.uid(n);
  const Date start = layout.startOf(n);
  QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvel//Orvel Journal//EN\r\n";
  const bool reminder = layout.isReminder(n);
  text += reminder ? "BEGIN:VTODO\r\n" : "BEGIN:VEVENT\r\n";
  text += "UID:" + uid + "\r\nDTSTAMP:" + utc(start) + "\r\nCREATED:" + utc(start) +
          "\r\nLAST-MODIFIED:" + utc(start) + "\r\nSUMMARY:" + title + "\r\n";
  text += folded("DESCRIPTION:" + notesFor(n));
  if (reminder) {
    // No Z here: the due time is a floating local one, cut to the whole minute.
    text += "DUE:" + start.toQDateTime().toString(QStringLiteral("yyyyMMdd'T'HHmm'00'")).toLatin1() + "\r\n";
    // Completes every second reminder of the numbered layout (19, 39, ...), but one in twenty of
    // the one-folder layout, whose reminders are numbered consecutively.
    if (n % 20 == 19) text += "STATUS:COMPLETED\r\nCOMPLETED:" + utc(start) + "\r\n";
    text += "END:VTODO\r\n";
  } else {
    text += "DTSTART:" + utc(start) + "\r\nDTEND:" + utc(start.addingTimeInterval(900)) + "\r\nEND:VEVENT\r\n";
  }
  return text + "END:VCALENDAR\r\n";
}

void generateStore(const QString& root, const Layout& layout) {
  const char* const titles[] = {"Journal", "Work", "Family"};
  const char* const listTitles[] = {"Reminders", "Garden", "Home"};
  const bool numbered = layout.shape == Shape::numbered;
  // Collections come first because writeFile creates no folders.
  for (int i = 0; i < (numbered ? 3 : 1); ++i) writeCollection(root + calendarFolders[i], titles[i]);
  for (int i = 0; i < (numbered ? layout.lists : 1); ++i)
    writeCollection(root + listFolder(i), i < 3 ? listTitles[i] : qPrintable(QStringLiteral("List %1").arg(i)));
  for (int n = 0; n < layout.count(); ++n)
    writeFile(layout.itemPath(root, n), itemText(layout, n, "Entry " + QByteArray::number(n)), layout.startOf(n));
}

} // namespace

QByteArray folded(const QByteArray& line) {
  QByteArray out;
  // Continuation lines take 74 bytes because their leading space counts towards the 75. A line of
  // 160 bytes is cut at 75 and 149, into pieces of 75, 74 and 11.
  for (qsizetype at = 0; at < line.size(); at += at == 0 ? 75 : 74) {
    if (at > 0) out += "\r\n ";
    out += line.mid(at, at == 0 ? 75 : 74);
  }
  return out + "\r\n";
}

QString storeData(int items, int lists, Shape shape) {
  static std::map<std::tuple<int, int, Shape>, QString> generated;
  // A reference into the map, so the assignment below records the tree as generated; an empty path
  // means it is not there yet.
  auto& path = generated[{items, lists, shape}];
  if (path.isEmpty()) {
    path = testsupport::temporaryHome() +
           (shape == Shape::numbered ? "/store-" + QString::number(items) +
                                           (lists == 3 ? QString() : "-" + QString::number(lists))
                                     : "/one-folder-store-" + QString::number(items));
    writeStore(path, items, lists, shape);
    // A file changed less than two seconds before a query is read again at
    // each query until it is older, and every file here just changed.
    QThread::msleep(2100);
  }
  return path;
}

void writeStore(const QString& root, int items, int lists, Shape shape) {
  generateStore(root, {items, lists, shape});
}

void completeIndex(int items, const QString& name, int lists, Shape shape) {
  for (int start = 0; start < 20; ++start) {
    // Read before the store is constructed, so that files parsed during construction count too.
    const auto parsed = eventkit::EventStore::statistics().filesParsed;
    StoreOver store(items, name, lists, shape);
    store->eventsMatchingPredicate(
        store->predicateForEventsWithStartDate(benchmarkNow, benchmarkNow.addingTimeInterval(day), std::nullopt));
    store->remindersMatchingPredicate(store->predicateForRemindersInCalendars(std::nullopt));
    // The first pass never ends the loop, so at least two starts are made, and at most twenty.
    if (start > 0 && eventkit::EventStore::statistics().filesParsed == parsed) return;
  }
}

void rewriteItem(const QString& root, int items, int n, int round) {
  // Fits only a store generated with three lists and this same `items`, which sets the spacing of
  // the start dates.
  const Layout layout{items, 3, Shape::numbered};
  writeFile(layout.itemPath(root, n),
            itemText(layout, n, "Entry " + QByteArray::number(n) + ", edited " + QByteArray::number(round)),
            Date::now());
}

QString StoreOver::prepareLink(int items, const QString& name, int lists, Shape shape) {
  const QString link = testsupport::temporaryHome() + '/' + name;
  // An existing link is kept whatever it points to, so a name must not be reused for another
  // count, list number or shape.
  if (!QFileInfo(link).isSymLink()) QFile::link(storeData(items, lists, shape), link);
  return link;
}

} // namespace benchdata
