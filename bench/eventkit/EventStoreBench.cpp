// The calendar store on generated vdir stores of 10,000 and 100,000 items:
// events over ten years plus reminders, each with ~1 KB of notes and
// reference lines. First load, one-month and one-year windows, an unchanged
// re-query (the Today sidebar's refresh: a year of events and all reminders)
// and a save.

#include "GeneratedStore.h"
#include "foundation/Clock.h"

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
