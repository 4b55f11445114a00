// The Today sidebar over a journal of 10,000 and 100,000 entries in the
// headless host: finding the displayed day, a redraw of the sidebar value as
// the main screen makes one at each of its redraws (a day of 20 cards), a day
// step, and the sidebar's share of a refresh (sort, store, redraw); and a
// whole tick of the refresh timer over the calendar benchmark's generated
// stores of 10,000 and 100,000 items; a word searched from the search field
// over the generated stores of 10,000 and 50,000 items.
#include "GeneratedStore.h"
#include "SidebarCreator.h"
#include "TestEnvironment.h"

#include "appstate/DeleteTriggered.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "media/AppStatePhoto.h"
#include "ui/HostingWidget.h"
#include "ui/TestHost.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <thread>

namespace {

constexpr foundation::Date today = foundation::Date::since1970(1772697600); // 2026-03-05 08:00 UTC

// One entry every `step` seconds over the year around today, with 20 on today.
std::vector<DiaryEntry> journal(int count) {
  std::vector<DiaryEntry> entries;
  entries.reserve(size_t(count));
  const double span = 365.0 * 86400;
  const double step = span / (count - 20);
  const foundation::Date start = today.addingTimeInterval(-span / 2);
  for (int i = 0; i < count - 20; ++i) {
    const foundation::Date date = start.addingTimeInterval(i * step);
    if (foundation::Calendar::current().isDateInSameDayAs(date, today)) continue;
    entries.push_back(DiaryEntry{.id = QString::number(i), .date = date, .text = "A day by the river.",
                                 .eventName = "Entry " + QString::number(i),
                                 .associatedColor = QColor(0, 122, 255)});
  }
  for (int i = 0; i < 20; ++i)
    entries.push_back(DiaryEntry{.id = "today-" + QString::number(i), .date = today.addingTimeInterval(i * 600),
                                 .text = "Walked along the river.", .eventName = "Today " + QString::number(i),
                                 .associatedColor = QColor(0, 122, 255)});
  std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.date < b.date; });
  return entries;
}

// Builds a new sidebar value at each of its redraws, as the main screen does.
struct Root {
  std::shared_ptr<SidebarCreator> creator;
  SidebarModels models;
  std::shared_ptr<const std::vector<DiaryEntry>> entries;
  ui::Element body() const {
    (void)creator->rebuilds.get();
    return sidebarBoundTo(creator, models, entries);
  }
};

void setCalendarAccess(eventkit::AuthorizationStatus status) {
  for (const auto type : {eventkit::EntityType::event, eventkit::EntityType::reminder})
    eventkit::EventStore::injectAuthorizationStatus(type, status);
  AuthorizationManager::shared()->checkAndRequestAccess();
}

// The sidebar as the main screen mounts it, handed `list`. Without calendar
// access its refreshes fail and it keeps that list; with access they replace
// it with the shared store's.
struct Mounted {
  explicit Mounted(std::vector<DiaryEntry> list,
                   eventkit::AuthorizationStatus access = eventkit::AuthorizationStatus::denied)
      : entries((setCalendarAccess(access), std::make_shared<const std::vector<DiaryEntry>>(std::move(list)))),
        host(ui::Element(Root{creator, models, entries})
                 .environmentObject(models.search)
                 .environmentObject(std::make_shared<AppStatePhoto>())
                 .environmentObject(std::make_shared<DeleteTriggered>()),
             ui::TestHost::Options{.size = {420, 900}}) {
    host.settle();
  }
  const SidebarToday& sidebar() const { return *host.view<SidebarToday>(); }
  // Times `step` with the redraw it causes, at each iteration.
  template <class Step> void measure(benchmark::State& state, Step step) {
    for (auto _ : state) {
      step();
      host.settle();
      quiet.clear();
    }
  }
  foundation::LogCapture quiet;
  std::shared_ptr<SidebarCreator> creator = std::make_shared<SidebarCreator>();
  std::shared_ptr<const std::vector<DiaryEntry>> entries;
  SidebarModels models; // made once the access is set: the event store reads it
  ui::TestHost host;
};

foundation::ManualClock& clock() {
  static foundation::ManualClock manual(today);
  return manual;
}

void BM_TodaysDayGroup(benchmark::State& state) {
  clock();
  const SidebarToday sidebar = unmountedSidebar(journal(int(state.range(0))), today);
  size_t found = 0;
  for (auto _ : state) found = sidebar.todaysDayGroup().entries.size();
  state.counters["cards"] = double(found);
}
BENCHMARK(BM_TodaysDayGroup)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SidebarRedraw(benchmark::State& state) {
  clock();
  Mounted mounted(journal(int(state.range(0))));
  mounted.measure(state, [&] { mounted.creator->rebuilds.set(*mounted.creator->rebuilds + 1); });
}
BENCHMARK(BM_SidebarRedraw)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DayStep(benchmark::State& state) {
  clock();
  Mounted mounted(journal(int(state.range(0))));
  bool forward = true;
  mounted.measure(state, [&] {
    forward ? mounted.sidebar().nextDay() : mounted.sidebar().previousDay();
    forward = !forward;
  });
  mounted.sidebar().nextDay();
  state.counters["cards of the next day"] = double(mounted.sidebar().todaysDayGroup().entries.size());
}
BENCHMARK(BM_DayStep)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Sorting the list again, storing it and redrawing: what the sidebar does
// with each refetched list.
void BM_RefreshShare(benchmark::State& state) {
  clock();
  Mounted mounted(journal(int(state.range(0))));
  bool descending = true;
  mounted.measure(state, [&] {
    mounted.sidebar().sortOrderChanged(descending ? SidebarToday::SortOrder::descending
                                                  : SidebarToday::SortOrder::ascending);
    descending = !descending;
  });
}
BENCHMARK(BM_RefreshShare)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Whole ticks of the refresh timer, 30 s apart: the access check and the
// calendar step with the shared store's year fetch, the sidebar's own logged
// year fetch, then sorting, storing and redrawing what came back. Before each
// tick, `change` runs untimed. The fetches read the store on worker threads:
// the CPU time is the process's, and "longest stretch" the longest stretch of
// main-thread work (a task or an update pass) in any tick, in ms.
template <class Change> void measureTicks(benchmark::State& state, const QString& name, Change change) {
  const int items = int(state.range(0));
  const QString root = benchdata::storeData(items); // written once, in the process's home
  testsupport::startTestHome(); // a shared journal store of its own
  {
    clock();
    benchdata::StoreOver data(items, name.arg(items));
    Mounted mounted({}, eventkit::AuthorizationStatus::fullAccess);
    mounted.host.advance(0.2); // the appear chain (and the calendar index) done
    mounted.host.advance(30); // the first answer kept
    double longest = 0;
    clock().observeStretches([&](double seconds) { longest = std::max(longest, seconds); });
    int round = 0;
    for (auto _ : state) {
      state.PauseTiming();
      change(root, items, ++round);
      state.ResumeTiming();
      mounted.host.advance(30);
      mounted.quiet.clear();
    }
    clock().observeStretches({});
    state.counters["longest stretch"] = longest * 1000;
    state.counters["entries"] = double(mounted.sidebar().entries->size());
    state.counters["cards"] = double(mounted.sidebar().todaysDayGroup().entries.size());
  }
  testsupport::endTestHome();
}

void BM_RefreshTick(benchmark::State& state) {
  measureTicks(state, QStringLiteral("tick-%1"), [](const QString&, int, int) {});
}
BENCHMARK(BM_RefreshTick)->Arg(10000)->Arg(100000)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// A peer rewrote one entry of the year before each tick.
void BM_RefreshTickOneEntryChanged(benchmark::State& state) {
  measureTicks(state, QStringLiteral("tick-changed-%1"), [](const QString& root, int items, int round) {
    benchdata::rewriteItem(root, items, items / 2, round);
  });
}
BENCHMARK(BM_RefreshTickOneEntryChanged)
    ->Arg(10000)
    ->Arg(100000)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// A word searched from the sidebar's search field, Return typed into it, to
// the results sheet laid out and painted, over the generated stores: "frost"
// is in the notes of every entry of the year, "34-4e5d" in those of 1 % of
// them. Each run mounts the sidebar anew over the store (its calendar index
// built, the window drawn once) and times its first search, as after a
// launch. The two 0.1 s main-queue delays between the field's action and the
// store's search pass on the manual clock without being waited for, so the
// figure is the work alone: a user waits 0.2 s more.
void BM_WordSearchToResultsDrawn(benchmark::State& state) {
  const int items = int(state.range(0));
  const QString word = state.range(1) ? QStringLiteral("34-4e5d") : QStringLiteral("frost");
  benchdata::storeData(items); // written once, in the process's home
  // Files written in the last two seconds are read again at each query until
  // they are older; a user's store is older than that.
  static std::set<int> aged;
  if (aged.insert(items).second) std::this_thread::sleep_for(std::chrono::seconds(3));
  testsupport::startTestHome(); // a shared journal store of its own
  {
    clock();
    benchdata::StoreOver data(items, QStringLiteral("search-%1").arg(items));
    Mounted mounted({}, eventkit::AuthorizationStatus::fullAccess);
    mounted.host.advance(0.2); // the appear chain (and the calendar index) done
    (void)mounted.host.render();
    const ui::Node* node = mounted.host.role(QStringLiteral("textField"));
    auto* field = node ? qobject_cast<QLineEdit*>(ui::hostedWidget(*node)) : nullptr;
    if (!field || field->placeholderText() != QStringLiteral("Search Orvels")) {
      state.SkipWithError("no search field shown");
      return;
    }
    field->setText(word);
    mounted.host.settle();
    for (auto _ : state) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(field, &press);
      mounted.host.advance(0.1);
      mounted.host.advance(0.1);
      (void)mounted.host.render();
    }
    const size_t found = mounted.sidebar().searchResults->size();
    if (found == 0 || mounted.host.presentations().empty()) state.SkipWithError("no results sheet shown");
    state.counters["results"] = double(found);
    mounted.quiet.clear();
  }
  testsupport::endTestHome();
}
BENCHMARK(BM_WordSearchToResultsDrawn)
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({50000, 0})
    ->Args({50000, 1})
    ->MeasureProcessCPUTime() // the store is read on a worker thread
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
