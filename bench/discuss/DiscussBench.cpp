// The Discuss screen over 10,000 and 100,000 entries with topic and project
// lines, mounted in the headless host as the right column mounts it: a
// refresh of the period's entries with the topic rows it shows ("From Past
// Year", about half the entries), the project names of a list, and a redraw
// of the mounted screen over an unchanged list.
#include "discuss/InteractiveViews.h"

#include "GeneratedEntries.h"

#include "store/AuthorizationManager.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "ui/TestHost.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

foundation::ManualClock& clock() {
  static foundation::ManualClock manual(foundation::Date::since1970(1797595200)); // 2026-12-18 12:00 UTC
  return manual;
}

// The right column's part: it builds a new screen value at each of its redraws.
struct Column : ui::ObservableObject {
  ui::Published<int> redraws{0};
  ui::Published<QString> newQuestion{};
  ui::Published<std::optional<DiaryEntry>> entry{std::nullopt};
  ui::Published<bool> flag{true};
};

struct ColumnView {
  std::shared_ptr<Column> column;
  std::shared_ptr<InteractiveSessionData> session;
  ui::Element body() const {
    ui::ObservedObject<Column> c(column);
    benchmark::DoNotOptimize(*column->redraws);
    return InteractiveViews(session, c.binding(&Column::newQuestion), c.binding(&Column::entry), "Formal",
                            c.binding(&Column::flag), c.binding(&Column::flag), c.binding(&Column::flag));
  }
};

// The screen with its topic selection open over `count` entries.
struct MountedScreen {
  explicit MountedScreen(int count) {
    clock();
    AuthorizationManager::shared()->entries = generatedEntries(count, true);
    host = std::make_unique<ui::TestHost>(ColumnView{column, session}, ui::TestHost::Options{{420, 1100}});
    host->settle();
    host->tap("Journals");
    screen().selectedDateRange.set(InteractiveViews::DateRange::pastYear);
    host->settle();
  }
  const InteractiveViews& screen() const { return *host->tree().view<InteractiveViews>(); }
  // Whether the topic rows are on show, so that a pass computes them.
  bool showsTopicRows() const { return host->text("Health") && host->text("Discuss All Topics"); }

  std::shared_ptr<Column> column = std::make_shared<Column>();
  std::shared_ptr<InteractiveSessionData> session = std::make_shared<InteractiveSessionData>();
  std::unique_ptr<ui::TestHost> host;
};

void BM_UpdateEntriesWithTopicRows(benchmark::State& state) {
  foundation::LogCapture quiet; // "Filtered Entries: " at each refresh
  MountedScreen mounted(int(state.range(0)));
  if (!mounted.showsTopicRows()) state.SkipWithError("the topic rows are not on show");
  for (auto _ : state) {
    mounted.screen().updateEntries();
    mounted.host->settle();
    quiet.clear();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UpdateEntriesWithTopicRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ProjectNames(benchmark::State& state) {
  const std::vector<DiaryEntry> entries = generatedEntries(int(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(projectNames(entries, false));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ProjectNames)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RedrawOverAnUnchangedList(benchmark::State& state) {
  MountedScreen mounted(int(state.range(0)));
  if (!mounted.showsTopicRows()) state.SkipWithError("the topic rows are not on show");
  for (auto _ : state) {
    mounted.column->redraws = *mounted.column->redraws + 1;
    mounted.host->settle();
  }
}
BENCHMARK(BM_RedrawOverAnUnchangedList)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
