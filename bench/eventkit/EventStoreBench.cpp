// The calendar store on generated vdir stores of 10,000 and 100,000 items:
// events over ten years plus reminders, each with ~1 KB of notes and
// reference lines. First load, one-month and one-year windows, an unchanged
// re-query (the Today sidebar's refresh: a year of events and all reminders)
// and a save.

#include "TestEnvironment.h"
#include "eventkit/EventStore.h"
#include "foundation/Clock.h"
#include "foundation/Settings.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include <map>
#include <memory>

namespace {

using eventkit::EventStore;
using foundation::Date;

constexpr Date benchmarkNow = Date::sinceReferenceDate(788918400); // 2026-01-01 00:00 UTC
constexpr double day = 86400;

QByteArray utc(Date date) {
  return date.toQDateTime().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
}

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

// RFC 5545 lines of at most 75 octets.
QByteArray folded(const QByteArray& line) {
  QByteArray out;
  for (qsizetype at = 0; at < line.size(); at += at == 0 ? 75 : 74) {
    if (at > 0) out += "\r\n ";
    out += line.mid(at, at == 0 ? 75 : 74);
  }
  return out + "\r\n";
}

// Written with the item's own date as modification time, as in a store that
// grew over the years (a file modified just now is checked again at each query).
void writeFile(const QString& path, const QByteArray& bytes,
               Date modified = benchmarkNow.addingTimeInterval(-day)) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(bytes);
  file.flush();
  file.setFileTime(modified.toQDateTime(), QFileDevice::FileModificationTime);
}

void writeCollection(const QString& path, const char* title) {
  QDir().mkpath(path);
  writeFile(path + "/displayname", QByteArray(title) + '\n');
  writeFile(path + "/color", "#1BADF8\n");
}

// Nine events in ten items, over the ten years before and around now; the rest reminders.
void generateStore(const QString& root, int items) {
  const QString calendars[] = {root + "/calendars/journal", root + "/calendars/work",
                               root + "/calendars/family"};
  const QString lists[] = {root + "/reminders/board", root + "/reminders/garden", root + "/reminders/home"};
  writeCollection(calendars[0], "Journal");
  writeCollection(calendars[1], "Work");
  writeCollection(calendars[2], "Family");
  writeCollection(lists[0], "Reminders");
  writeCollection(lists[1], "Garden");
  writeCollection(lists[2], "Home");
  const Date first = benchmarkNow.addingTimeInterval(-9.5 * 365 * day);
  const double spacing = 10 * 365 * day / items;
  for (int n = 0; n < items; ++n) {
    const QByteArray uid = "BENCH-" + QByteArray::number(n).rightJustified(7, '0');
    const Date start = first.addingTimeInterval(n * spacing);
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Orvel//Orvel Journal//EN\r\n";
    const bool reminder = n % 10 == 9;
    text += reminder ? "BEGIN:VTODO\r\n" : "BEGIN:VEVENT\r\n";
    text += "UID:" + uid + "\r\nDTSTAMP:" + utc(start) + "\r\nCREATED:" + utc(start) +
            "\r\nLAST-MODIFIED:" + utc(start) + "\r\nSUMMARY:Entry " + QByteArray::number(n) + "\r\n";
    text += folded("DESCRIPTION:" + notesFor(n));
    if (reminder) {
      text +=
          "DUE:" + start.toQDateTime().toString(QStringLiteral("yyyyMMdd'T'HHmm'00'")).toLatin1() + "\r\n";
      if (n % 20 == 19) text += "STATUS:COMPLETED\r\nCOMPLETED:" + utc(start) + "\r\n";
      text += "END:VTODO\r\n";
    } else {
      text +=
          "DTSTART:" + utc(start) + "\r\nDTEND:" + utc(start.addingTimeInterval(900)) + "\r\nEND:VEVENT\r\n";
    }
    text += "END:VCALENDAR\r\n";
    writeFile((reminder ? lists[n % 3] : calendars[n % 3]) + '/' + uid + ".ics", text, start);
  }
}

QString storeData(int items) {
  static std::map<int, QString> generated;
  auto& path = generated[items];
  if (path.isEmpty()) {
    path = testsupport::temporaryHome() + "/store-" + QString::number(items);
    generateStore(path, items);
  }
  return path;
}

// A store over the generated data reached through a new folder name, so that
// it gets an index of its own (indexes are shared per folder name).
class StoreOver {
public:
  StoreOver(int items, const QString& name)
      : link_(prepareLink(items, name)), calendars_(QStringLiteral("calendarsFolder"), link_ + "/calendars"),
        reminders_(QStringLiteral("remindersFolder"), link_ + "/reminders"),
        store_(std::make_unique<EventStore>()) {}
  EventStore& operator*() { return *store_; }
  EventStore* operator->() { return store_.get(); }

private:
  static QString prepareLink(int items, const QString& name) {
    const QString link = testsupport::temporaryHome() + '/' + name;
    if (!QFileInfo(link).isSymLink()) QFile::link(storeData(items), link);
    return link;
  }
  QString link_;
  foundation::ScopedSetting calendars_;
  foundation::ScopedSetting reminders_;
  std::unique_ptr<EventStore> store_;
};

size_t eventsIn(EventStore& store, double daysBefore, double daysAfter) {
  return store
      .eventsMatchingPredicate(store.predicateForEventsWithStartDate(
          benchmarkNow.addingTimeInterval(-daysBefore * day),
          benchmarkNow.addingTimeInterval(daysAfter * day), std::nullopt))
      .size();
}

size_t allReminders(EventStore& store, foundation::ManualClock& clock) {
  size_t count = 0;
  store.fetchRemindersMatchingPredicate(store.predicateForRemindersInCalendars(std::nullopt),
                                        [&](auto reminders) { count = reminders ? reminders->size() : 0; });
  clock.runUntilIdle();
  return count;
}

void BM_FirstLoad(benchmark::State& state) {
  foundation::ManualClock clock(benchmarkNow);
  const int items = static_cast<int>(state.range(0));
  storeData(items);
  int load = 0;
  for (auto _ : state) {
    StoreOver store(items, QStringLiteral("first-load-%1-%2").arg(items).arg(load++));
    benchmark::DoNotOptimize(eventsIn(*store, 365, 365) + allReminders(*store, clock));
  }
}

void BM_Window(benchmark::State& state, double daysEachSide) {
  foundation::ManualClock clock(benchmarkNow);
  const int items = static_cast<int>(state.range(0));
  StoreOver store(items, QStringLiteral("warm-%1").arg(items));
  size_t found = eventsIn(*store, daysEachSide, daysEachSide);
  for (auto _ : state) benchmark::DoNotOptimize(found = eventsIn(*store, daysEachSide, daysEachSide));
  state.counters["events"] = static_cast<double>(found);
}

void BM_MonthWindow(benchmark::State& state) { BM_Window(state, 30); }
void BM_YearWindow(benchmark::State& state) { BM_Window(state, 365); }

void BM_UnchangedRequery(benchmark::State& state) {
  foundation::ManualClock clock(benchmarkNow);
  const int items = static_cast<int>(state.range(0));
  StoreOver store(items, QStringLiteral("warm-%1").arg(items));
  eventsIn(*store, 365, 365);
  for (auto _ : state) benchmark::DoNotOptimize(eventsIn(*store, 365, 365) + allReminders(*store, clock));
}

void BM_Save(benchmark::State& state) {
  foundation::ManualClock clock(benchmarkNow);
  const int items = static_cast<int>(state.range(0));
  StoreOver store(items, QStringLiteral("warm-%1").arg(items));
  const auto event = store->eventWithIdentifier(QStringLiteral("BENCH-0000000"));
  if (!event) {
    state.SkipWithError("no event to save");
    return;
  }
  int n = 0;
  for (auto _ : state) {
    event->title = QStringLiteral("Entry, edited %1").arg(n++);
    if (!store->saveEvent(event, eventkit::Span::thisEvent).ok()) state.SkipWithError("save failed");
  }
}

} // namespace

BENCHMARK(BM_FirstLoad)->Arg(10000)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRequery)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
