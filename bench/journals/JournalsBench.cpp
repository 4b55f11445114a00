// The Journals tab over 10,000 and 100,000 entries of the past year in the
// headless host, most of them in one strip: a refill with the top-level
// groups over entries it has not read (a first refill) and over the same
// entries (a refill of unchanged entries), a redraw for a new selected entry
// at an unchanged level, and the big strip scrolled by one screen.
#include "appstate/DeleteTriggered.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "journals/TopicsView.h"
#include "media/AppStatePhoto.h"
#include "ui/TestHost.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr foundation::Date now = foundation::Date::since1970(1772697600); // 2026-03-05 08:00 UTC
const QSizeF windowSize{1100, 1200};

foundation::ManualClock& clock() {
  static foundation::ManualClock manual(now);
  return manual;
}

// `count` entries over the past year, newest last; four in five in the
// Productivity and Work strip, the others in Well-Being's. `variant` makes
// every text new.
std::vector<DiaryEntry> journal(int count, int variant) {
  std::vector<DiaryEntry> entries;
  entries.reserve(size_t(count));
  const double step = 360.0 * 86400 / count;
  for (int i = 0; i < count; ++i) {
    const bool work = i % 5 != 0;
    const QString text =
        QStringLiteral("Entry %1.%2: a morning of notes, a walk by the river and plans for the week.\n"
                       "Orvel Reference Topic Tags:   \n >>>> #%3\n > #%4\n >> #%5\n_____________________")
            .arg(i)
            .arg(variant)
            .arg(work ? "Productivity" : "Well-Being", work ? "Work" : "Health", work ? "Leadership" : "Sports");
    entries.push_back(DiaryEntry{.id = QString::number(i),
                                 .date = now.addingTimeInterval(-360.0 * 86400 + i * step),
                                 .text = text,
                                 .eventName = "Entry " + QString::number(i),
                                 .associatedColor = QColor(0, 122, 255)});
  }
  return entries;
}

struct Creator : ui::ObservableObject {
  ui::Published<int> selectedTab{1};
  ui::Published<int> screenNumber{1};
  ui::Published<bool> flag{false};
  ui::Published<bool> reminders{true};
  ui::Published<std::optional<DiaryEntry>> selectedEntry;
};

// The browser over the shared store's list, its period the past year.
struct Mounted {
  explicit Mounted(int count) {
    clock();
    AuthorizationManager::shared()->entries.set(journal(count, 0));
    auto c = creator;
    host = std::make_unique<ui::TestHost>(
        ui::Element(TopicsView{.selectedTab = ui::bind(c, &Creator::selectedTab),
                               .screenNumber = ui::bind(c, &Creator::screenNumber),
                               .done = ui::bind(c, &Creator::flag),
                               .selectedEntry = ui::bind(c, &Creator::selectedEntry),
                               .photoChecker = std::make_shared<PhotoCheckerViewModel>(),
                               .eventStore = std::make_shared<eventkit::EventStore>(),
                               .isNoteIcon = ui::bind(c, &Creator::flag),
                               .isReminderOn = ui::bind(c, &Creator::reminders),
                               .isPhotoOn = ui::bind(c, &Creator::flag),
                               .isCalendarOn = ui::bind(c, &Creator::flag),
                               .isFolderOn = ui::bind(c, &Creator::flag),
                               .isTextOn = ui::bind(c, &Creator::flag),
                               .showReminder = ui::bind(c, &Creator::flag)})
            .environmentObject(std::make_shared<AppStatePhoto>())
            .environmentObject(std::make_shared<DeleteTriggered>()),
        ui::TestHost::Options{.size = windowSize});
    host->settle();
    screen().selectedDateRange.set(DateRange::pastYear);
    host->settle();
    quiet.clear();
  }
  const TopicsView& screen() const { return *host->view<TopicsView>(); }
  size_t shown() const { return screen().entries.get().size(); }

  foundation::LogCapture quiet;
  std::shared_ptr<Creator> creator = std::make_shared<Creator>();
  std::unique_ptr<ui::TestHost> host;
};

// Each refill finds texts it has not read.
void BM_FirstRefill(benchmark::State& state) {
  Mounted mounted(int(state.range(0)));
  const auto list = [&](int variant) { return journal(int(state.range(0)), variant); };
  int variant = 1;
  for (auto _ : state) {
    state.PauseTiming();
    AuthorizationManager::shared()->entries.set(list(variant++));
    state.ResumeTiming();
    mounted.screen().updateEntries();
    mounted.host->settle();
    mounted.quiet.clear();
  }
  state.counters["entries"] = double(mounted.shown());
}
BENCHMARK(BM_FirstRefill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RefillUnchanged(benchmark::State& state) {
  Mounted mounted(int(state.range(0)));
  for (auto _ : state) {
    mounted.screen().updateEntries();
    mounted.host->settle();
    mounted.quiet.clear();
  }
  state.counters["entries"] = double(mounted.shown());
}
BENCHMARK(BM_RefillUnchanged)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A new selected entry: the screen draws again at the level it shows.
void BM_SelectionRedraw(benchmark::State& state) {
  Mounted mounted(int(state.range(0)));
  const std::vector<DiaryEntry> entries = mounted.screen().entries.get();
  size_t i = 0;
  for (auto _ : state) {
    mounted.creator->selectedEntry.set(entries[i++ % 8]);
    mounted.host->settle();
    mounted.quiet.clear();
  }
}
BENCHMARK(BM_SelectionRedraw)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The Productivity strip, scrolled on by one window's width at a time.
void BM_ScrollStripOneScreen(benchmark::State& state) {
  Mounted mounted(int(state.range(0)));
  const ui::Node* box = mounted.host->identity("group:Productivity");
  const ui::Node* strip = nullptr;
  for (ui::Node* node : mounted.host->all([](const ui::Node& n) { return n.primitive().role() == "scrollView"; }))
    if (box && node->frame().intersects(box->frame()) && node->frame().height() < box->frame().height()) strip = node;
  if (!strip) {
    state.SkipWithError("no strip");
    return;
  }
  for (auto _ : state) {
    mounted.host->scroll(strip, 0, windowSize.width());
    mounted.quiet.clear();
  }
}
// 8,000 cards of 270 points make about 2,000 screens.
BENCHMARK(BM_ScrollStripOneScreen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace
