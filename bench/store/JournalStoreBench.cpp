// The journal store on the calendar-layer benchmark's generated stores of
// 10,000 and 100,000 items (nine events in ten over ten years, the rest
// reminders): the year fetch after a peer changed one entry and with nothing changed, a search whose word is
// in 1 % of the entries, and the date tree of a year's entries, after a later start over a complete
// calendar index. The fetches
// read the store on a worker thread: their CPU time is the process's.

#include "GeneratedStore.h"
#include "foundation/Clock.h"

#include "store/AuthorizationManager.h"
#include "store/DateGroups.h"

#include <benchmark/benchmark.h>

namespace {

using benchdata::benchmarkNow;
using benchdata::StoreOver;

// Every item whose number ends in 34 carries "…34-4E5D…" in its photo line.
const QString onePercentWord = QStringLiteral("34-4e5d");

class JournalStore {
public:
  explicit JournalStore(int items) : data_(items, warmedName(items)) {
    eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event,
                                                    eventkit::AuthorizationStatus::fullAccess);
    eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::reminder,
                                                    eventkit::AuthorizationStatus::fullAccess);
    manager = std::make_shared<AuthorizationManager>();
    manager->isCalendarAccessGranted = true;
    fetchYear(); // warms the index
  }

  AuthorizationManager::Entries fetchYear() {
    AuthorizationManager::Entries entries;
    manager->fetchEventsAndRemindersYear([&](auto result) { entries = std::move(result).value(); });
    clock.runUntilIdle();
    return entries;
  }

  AuthorizationManager::Entries search(const QString& query) {
    AuthorizationManager::Entries found;
    manager->performSearch(query, [&](AuthorizationManager::Entries entries) { found = std::move(entries); });
    clock.runUntilIdle();
    return found;
  }

  foundation::ManualClock clock{benchmarkNow};
  std::shared_ptr<AuthorizationManager> manager;

private:
  // The link of a store whose persistent index is complete, so that no fetch
  // runs beside the writing of a first start's rows or reads the files they lack.
  static QString warmedName(int items) {
    const QString name = QStringLiteral("journal-%1").arg(items);
    benchdata::completeIndex(items, name);
    return name;
  }

  StoreOver data_;
};

// Before each fetch a peer rewrites one entry, so the store answers anew.
void BM_JournalYearFetch(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  JournalStore store(items);
  const QString root = benchdata::storeData(items);
  size_t count = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    benchdata::rewriteItem(root, items, items / 2, ++round);
    state.ResumeTiming();
    count = store.fetchYear().size();
  }
  state.counters["entries"] = static_cast<double>(count);
}

// Nothing changed since the last fetch: its answer is given again (and copied for the caller).
void BM_JournalYearFetchUnchanged(benchmark::State& state) {
  JournalStore store(static_cast<int>(state.range(0)));
  size_t count = 0;
  for (auto _ : state) count = store.fetchYear().size();
  state.counters["entries"] = static_cast<double>(count);
}

void BM_JournalSearch(benchmark::State& state) {
  JournalStore store(static_cast<int>(state.range(0)));
  size_t matches = 0;
  for (auto _ : state) matches = store.search(onePercentWord).size();
  state.counters["entries"] = static_cast<double>(store.manager->entries.get().size());
  state.counters["matches"] = static_cast<double>(matches);
}

void BM_JournalGroupYear(benchmark::State& state) {
  JournalStore store(static_cast<int>(state.range(0)));
  const AuthorizationManager::Entries year = store.fetchYear();
  for (auto _ : state) benchmark::DoNotOptimize(groupEntriesByDate(year));
  state.counters["entries"] = static_cast<double>(year.size());
}

} // namespace

BENCHMARK(BM_JournalYearFetch)
    ->Arg(10000)
    ->Arg(100000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalYearFetchUnchanged)
    ->Arg(10000)
    ->Arg(100000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalSearch)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JournalGroupYear)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
