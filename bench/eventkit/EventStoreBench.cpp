// The calendar store on generated vdir stores of 10,000 and 100,000 items:
// events over ten years plus reminders, each with ~1 KB of notes and
// reference lines. First load, one-month and one-year windows, an unchanged
// re-query (the Today sidebar's refresh: a year of events and all reminders)
// and a save; later starts from the persistent index, unchanged and with 1 %
// of the files changed by a peer (in process, and whole processes to a month
// or to all reminders, also over one folder of 100,000 UUID-named files), a
// phrase search over every event, and a
// month window beside a secondly series; the content hash over every file;
// a first read of one event with notes of megabytes on one line or folded.

#include "ChildProcesses.h"
#include "GeneratedStore.h"
#include "foundation/Clock.h"
#include "foundation/StableHash.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

using benchdata::benchmarkNow;
using benchdata::day;
using benchdata::storeData;
using benchdata::StoreOver;
using eventkit::EventStore;
using foundation::Date;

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

// A first start, to the year's events and all reminders; the persistent index
// is written behind it, and the time until it is complete is not counted.
// Each start, in every repetition, is over a folder name of its own, so none
// finds an index.
void BM_FirstLoad(benchmark::State& state) {
  foundation::ManualClock clock(benchmarkNow);
  const int items = static_cast<int>(state.range(0));
  storeData(items);
  static int load = 0;
  const auto parsedBefore = EventStore::statistics().filesParsed;
  for (auto _ : state) {
    auto store = std::make_unique<StoreOver>(items, QStringLiteral("first-load-%1-%2").arg(items).arg(load++));
    benchmark::DoNotOptimize(eventsIn(**store, 365, 365) + allReminders(**store, clock));
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.counters["parsed_per_start"] =
      static_cast<double>(EventStore::statistics().filesParsed - parsedBefore) / state.iterations();
}

// The content hash of a first start over every item file's bytes (read
// beforehand), beside Qt's seeded qHash that it replaced.
void hashEveryFile(benchmark::State& state, quint64 (*hash)(const QByteArray&)) {
  std::vector<QByteArray> files;
  qint64 bytes = 0;
  QDirIterator it(storeData(static_cast<int>(state.range(0))), {QStringLiteral("*.ics")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QFile file(it.next());
    if (file.open(QIODevice::ReadOnly)) bytes += files.emplace_back(file.readAll()).size();
  }
  for (auto _ : state) {
    quint64 combined = 0;
    for (const QByteArray& file : files) combined ^= hash(file);
    benchmark::DoNotOptimize(combined);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_ContentHash(benchmark::State& state) {
  hashEveryFile(state, [](const QByteArray& bytes) { return foundation::xxh64(bytes); });
}

void BM_SeededQtHash(benchmark::State& state) {
  hashEveryFile(state, [](const QByteArray& bytes) { return quint64(qHash(bytes, 0x9e3779b97f4a7c15ULL)); });
}

// Rewrites every hundredth item file as a peer would, with another title.
void changeOnePercent(int items, int round) {
  const QString root = storeData(items);
  for (int n = 0; n < items; n += 100) benchdata::rewriteItem(root, items, n, round);
}

// A later start (the index written by an earlier one) to the first month's
// answer: a new store after every store of the process is gone.
void laterStarts(benchmark::State& state, bool peerChanges) {
  const int items = static_cast<int>(state.range(0));
  const QString name = QStringLiteral("later-%1-%2").arg(items).arg(peerChanges);
  // The first starts write the index: each exit writes the rows it has time for.
  for (int start = 0; start < 10; ++start) {
    const auto parsed = EventStore::statistics().filesParsed;
    StoreOver(items, name)->calendarsFolder();
    if (start > 0 && EventStore::statistics().filesParsed == parsed) break;
  }
  size_t found = 0;
  static int round = 0; // a new title at every start, across the runs of a benchmark
  const auto parsedBefore = EventStore::statistics().filesParsed;
  for (auto _ : state) {
    if (peerChanges) {
      state.PauseTiming();
      changeOnePercent(items, ++round);
      state.ResumeTiming();
    }
    auto store = std::make_unique<StoreOver>(items, name);
    benchmark::DoNotOptimize(found = eventsIn(**store, 0, 30));
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  state.counters["events"] = static_cast<double>(found);
  state.counters["parsed_per_start"] =
      static_cast<double>(EventStore::statistics().filesParsed - parsedBefore) / state.iterations();
}

void BM_LaterStart(benchmark::State& state) { laterStarts(state, false); }

// A later start in a process of its own (eventkit_start_probe), for the time
// from main to the answer and the peak memory: to the first month's events,
// then the first phrase search, or to all reminders alone. range(0) is the
// number of items, range(1) the shape (benchdata::Shape). The probe's first
// run is a first start; the next write the index (an index of another
// program's build is not used; each exit writes the rows it has time for)
// until one parses no file.
// What eventkit_start_probe printed over the store at `root` (see
// StartProbe.cpp), or nothing when it failed.
QList<QByteArray> runStartProbe(const QString& root, const QStringList& arguments, bool oneCore = false) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ORVEL_CALENDARS_FOLDER", root + "/calendars");
  environment.insert("ORVEL_REMINDERS_FOLDER", root + "/reminders");
  QProcess probe;
  probe.setProcessEnvironment(environment);
  childprocess::pinToOneCore(probe, oneCore);
  probe.start(QCoreApplication::applicationDirPath() + "/eventkit_start_probe", arguments);
  if (!probe.waitForFinished(120000) || probe.exitCode() != 0) return {};
  return probe.readAllStandardOutput().trimmed().split(' ');
}

void laterStartProcesses(benchmark::State& state, bool remindersOnly) {
  const int items = static_cast<int>(state.range(0));
  const auto shape = static_cast<benchdata::Shape>(state.range(1));
  const QString root = benchdata::StoreOver::prepareLink(
      items, QStringLiteral("probe-%1-%2-%3").arg(items).arg(state.range(1)).arg(remindersOnly), 3, shape);
  const QStringList arguments = remindersOnly ? QStringList{QStringLiteral("reminders")} : QStringList{};
  const auto runProbe = [&] { return runStartProbe(root, arguments); };
  QElapsedTimer firstProcess;
  firstProcess.start();
  const QList<QByteArray> first = runProbe();
  const qint64 firstProcessMs = firstProcess.elapsed();
  for (int run = 0; run < 10 && runProbe().value(6) != "0"; ++run) {
  }
  QList<QByteArray> answer;
  for (auto _ : state) answer = runProbe();
  if (first.size() != 7 || answer.size() != 7) {
    state.SkipWithError("the probe failed");
    return;
  }
  state.counters["first_start_ms"] = first[0].toDouble();
  state.counters["first_peak_MiB"] = first[2].toDouble() / 1024;
  // Until the first process has ended: its exit writes what the index still lacks, for a bounded time.
  state.counters["first_process_ms"] = static_cast<double>(firstProcessMs);
  state.counters["main_to_answer_ms"] = answer[0].toDouble();
  state.counters["cpu_to_answer_ms"] = answer[5].toDouble();
  state.counters["parsed"] = answer[6].toDouble();
  state.counters["items"] = answer[1].toDouble();
  state.counters["peak_MiB"] = answer[2].toDouble() / 1024;
  if (remindersOnly) return;
  state.counters["first_search_ms"] = answer[3].toDouble();
  state.counters["peak_after_search_MiB"] = answer[4].toDouble() / 1024;
}

void BM_LaterStartProcess(benchmark::State& state) { laterStartProcesses(state, false); }
// First starts in a process of their own (eventkit_start_probe), each over a
// link of its own so that none finds an index, to the first month's answer:
// the median time from main to the answer, its CPU time and the peak memory
// then, with the machine's load average before and after. range(0) is the
// number of items, range(1) the shape (benchdata::Shape), range(2) 1 for the
// process on one core, 0 for all cores.
void BM_FirstStartProcess(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const auto shape = static_cast<benchdata::Shape>(state.range(1));
  benchdata::storeData(items, 3, shape);
  static int start = 0;
  std::vector<double> toAnswer, cpu, peak;
  state.counters["load_before"] = childprocess::loadAverage();
  for (auto _ : state) {
    const QString root = benchdata::StoreOver::prepareLink(
        items, QStringLiteral("first-start-%1-%2-%3").arg(items).arg(state.range(1)).arg(start++), 3, shape);
    const QList<QByteArray> answer = runStartProbe(root, {}, state.range(2) == 1);
    if (answer.size() != 7) {
      state.SkipWithError("the probe failed");
      return;
    }
    toAnswer.push_back(answer[0].toDouble());
    peak.push_back(answer[2].toDouble() / 1024);
    cpu.push_back(answer[5].toDouble());
    state.SetIterationTime(toAnswer.back() / 1000);
  }
  state.counters["load_after"] = childprocess::loadAverage();
  state.counters["main_to_answer_ms"] = childprocess::median(toAnswer);
  state.counters["cpu_to_answer_ms"] = childprocess::median(cpu);
  state.counters["peak_MiB"] = childprocess::median(peak);
}

void BM_RemindersStartProcess(benchmark::State& state) { laterStartProcesses(state, true); }

void BM_LaterStartOnePercentChanged(benchmark::State& state) { laterStarts(state, true); }

void BM_PhraseSearch(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  StoreOver store(items, QStringLiteral("warm-%1").arg(items));
  size_t found = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(found = store->eventsMatchingText(QStringLiteral("EXAMPLE.org/Articles/123"), std::nullopt).size());
  state.counters["events"] = static_cast<double>(found);
}

// The link of a store whose persistent index is complete: a query after a
// later start, the notes of its items read from their rows.
QString completedIndex(int items) {
  const QString name = QStringLiteral("complete-%1").arg(items);
  benchdata::completeIndex(items, name);
  return name;
}

// A window of a year or a month each side of now, after a later start.
void BM_Window(benchmark::State& state, double daysEachSide) {
  foundation::ManualClock clock(benchmarkNow);
  const int items = static_cast<int>(state.range(0));
  StoreOver store(items, completedIndex(items));
  size_t found = eventsIn(*store, daysEachSide, daysEachSide);
  for (auto _ : state) benchmark::DoNotOptimize(found = eventsIn(*store, daysEachSide, daysEachSide));
  state.counters["events"] = static_cast<double>(found);
}

void BM_MonthWindow(benchmark::State& state) { BM_Window(state, 30); }
void BM_YearWindow(benchmark::State& state) { BM_Window(state, 365); }

void BM_UnchangedRequery(benchmark::State& state) {
  foundation::ManualClock clock(benchmarkNow);
  const int items = static_cast<int>(state.range(0));
  StoreOver store(items, completedIndex(items));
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

// A month window of a store that holds one RRULE:FREQ=SECONDLY series
// besides a few hundred single events, re-queried: the window's occurrences
// come from the series' kept expansion.
void BM_MonthWindowBesideASecondlySeries(benchmark::State& state) {
  const QString root = benchdata::StoreOver::prepareLink(1000, QStringLiteral("secondly"));
  const QString series = root + "/calendars/journal/secondly.ics";
  QFile file(series);
  if (!file.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the series");
  file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:secondly\r\n"
             "DTSTAMP:20200101T000000Z\r\nDTSTART:20200101T000000Z\r\nRRULE:FREQ=SECONDLY\r\n"
             "SUMMARY:Every second\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  file.close();
  {
    StoreOver store(1000, QStringLiteral("secondly"));
    size_t found = eventsIn(*store, 0, 30);
    for (auto _ : state) benchmark::DoNotOptimize(found = eventsIn(*store, 0, 30));
    state.counters["events"] = static_cast<double>(found);
  }
  QFile::remove(series);
}

// A first start over one calendar holding one event with notes of the given
// megabytes, written by another program on one line or folded; each start is
// over a folder of its own, so none finds an index.
void BM_LongNotesFirstRead(benchmark::State& state) {
  foundation::ManualClock clock(benchmarkNow);
  const qsizetype bytes = state.range(0) * 1'000'000;
  const bool isFolded = state.range(1) != 0;
  QByteArray notes;
  notes.reserve(bytes);
  while (notes.size() < bytes) notes += "Woke early and wrote for a while before the house stirred\\, then walked. ";
  const QString unescaped = QString::fromLatin1(notes).replace(QStringLiteral("\\,"), QStringLiteral(","));
  const QByteArray description = "DESCRIPTION:" + notes;
  const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\nBEGIN:VEVENT\r\nUID:long\r\n"
                          "DTSTAMP:20251201T000000Z\r\nDTSTART:20251231T080000Z\r\nSUMMARY:Long\r\n" +
                          (isFolded ? benchdata::folded(description) : description + "\r\n") + "END:VEVENT\r\nEND:VCALENDAR\r\n";
  static int start = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const QString root = QDir::tempPath() + QStringLiteral("/long-notes-%1").arg(start++);
    QDir().mkpath(root + "/journal");
    QFile file(root + "/journal/long.ics");
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return state.SkipWithError("cannot write");
    file.close();
    {
      foundation::ScopedSetting calendars(QStringLiteral("calendarsFolder"), root);
      state.ResumeTiming();
      EventStore store;
      const auto event = store.eventWithIdentifier(QStringLiteral("long"));
      if (!event || event->notes != unescaped) state.SkipWithError("notes not read whole");
      state.PauseTiming();
    }
    QDir(root).removeRecursively();
    state.ResumeTiming();
  }
}

} // namespace

// Megabytes of notes, and whether they are folded.
BENCHMARK(BM_LongNotesFirstRead)
    ->ArgsProduct({{1, 4, 20}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthWindowBesideASecondlySeries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterStart)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// Three calendars and three lists of numbered files, or one folder of UUID-named files beside one list.
BENCHMARK(BM_LaterStartProcess)
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstStartProcess)
    ->ArgNames({"items", "one_folder", "one_core"})
    ->Args({100000, 0, 0})
    ->Args({100000, 0, 1})
    ->Args({100000, 1, 0})
    ->Args({100000, 1, 1})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RemindersStartProcess)->Args({100000, 0})->Args({100000, 1})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterStartOnePercentChanged)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhraseSearch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLoad)->Arg(10000)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonthWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedRequery)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContentHash)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeededQtHash)->Arg(100000)->Unit(benchmark::kMillisecond);
