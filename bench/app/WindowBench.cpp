// The launched application's window over the calendar benchmark's generated
// stores (events over ten years; three calendars and three reminder lists of
// numbered files, or one calendar of UUID-named files beside one list): the
// later launch to today's cards painted, and, on the real clock, the
// window's CPU time over an idle minute and its resident memory once
// settled. The first launch that builds the calendar index is not timed.
#include "ChildProcesses.h"
#include "GeneratedStore.h"
#include "LaunchedApp.h"
#include "TestEnvironment.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "store/SettingsManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int idleItems = 10000;

struct Journal {
  int items;
  benchdata::Shape shape;
};

// A home of its own with a named user over generated stores, each reached
// through a link of its own (so each has an index of its own), the first the
// home's setting. The stores are written in the process's home first: a test
// home's files go with it, while the generated stores are kept for the rest
// of the process.
class JournalHome {
public:
  explicit JournalHome(const std::vector<Journal>& journals) {
    for (const Journal& journal : journals) benchdata::storeData(journal.items, 3, journal.shape);
    testsupport::startTestHome();
    for (const Journal& journal : journals)
      links_.push_back(benchdata::StoreOver::prepareLink(
          journal.items, QStringLiteral("window-%1-%2").arg(journal.items).arg(int(journal.shape)), 3,
          journal.shape));
    calendars_.emplace(QStringLiteral("calendarsFolder"), links_.front() + "/calendars");
    reminders_.emplace(QStringLiteral("remindersFolder"), links_.front() + "/reminders");
    UserSettings settings = SettingsManager::shared()->load();
    settings.username = QStringLiteral("Ada");
    SettingsManager::shared()->save(settings);
  }
  JournalHome(int items, benchdata::Shape shape) : JournalHome({Journal{items, shape}}) {}
  ~JournalHome() {
    calendars_.reset();
    reminders_.reset();
    testsupport::endTestHome();
  }

  // The environment of a process of its own over journal `at`.
  QProcessEnvironment environmentOver(size_t at) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ORVEL_CALENDARS_FOLDER"), links_[at] + "/calendars");
    environment.insert(QStringLiteral("ORVEL_REMINDERS_FOLDER"), links_[at] + "/reminders");
    return environment;
  }

private:
  std::vector<QString> links_;
  std::optional<foundation::ScopedSetting> calendars_;
  std::optional<foundation::ScopedSetting> reminders_;
};

// A later launch of window_launch_probe, offscreen: the milliseconds from
// starting the process to the first paint of today's answer, and what the
// probe printed (see WindowLaunchProbe.cpp), once `settleSeconds` passed.
struct Launch {
  qint64 toCardsMs = 0;
  QList<QByteArray> figures;
};

std::optional<Launch> launchProbe(const QProcessEnvironment& environment, double settleSeconds,
                                  bool oneCore) {
  QProcess probe;
  probe.setProcessEnvironment(environment);
  childprocess::pinToOneCore(probe, oneCore);
  QElapsedTimer sinceStart;
  sinceStart.start();
  probe.start(QCoreApplication::applicationDirPath() + "/window_launch_probe",
              {QString::number(settleSeconds), QStringLiteral("0")});
  // What went wrong, with the probe's last log lines, on the benchmark's standard error.
  const auto failed = [&probe](const char* what) -> std::optional<Launch> {
    std::fprintf(stderr, "window_launch_probe %s; its last lines:\n%s\n", what,
                 probe.readAllStandardError().right(2000).constData());
    return std::nullopt;
  };
  if (!probe.waitForReadyRead(120000)) return failed("showed no answer");
  Launch launch{sinceStart.elapsed(), {}};
  if (!probe.waitForFinished(120000) || probe.exitCode() != 0) return failed("did not end well");
  launch.figures = probe.readAllStandardOutput().trimmed().split(' ');
  if (launch.figures.size() != 8) return failed("printed other figures");
  return launch;
}

// Runs the event loop until today's cards are built, then paints the window
// once. Time moves on in steps of 20 ms whenever nothing is left to do, so
// the start-up delays pass (each step waits up to 2 ms of real time).
bool waitForTodaysCards(foundation::ManualClock& clock, const launched::App& app) {
  for (int step = 0; step < 3000; ++step) {
    if (clock.runUntil([&] { return launched::showsCards(app); }, 0.002)) {
      (void)app.hosting()->grab();
      return true;
    }
    clock.advance(0.02);
  }
  return false;
}

// Later launches in this process (the index written by an untimed first one;
// the journal store's kept answers outlive a launch here, so this times the
// window's share more than a later start) to the first paint of the day's
// cards, on a manual clock from the generated store's now.
// range(0) is the number of items, range(1) the shape (benchdata::Shape).
void BM_LaunchToTodaysCards(benchmark::State& state) {
  JournalHome home(int(state.range(0)), benchdata::Shape(state.range(1)));
  foundation::LogCapture quiet;
  foundation::ManualClock clock(benchdata::benchmarkNow);
  {
    launched::App first;
    if (!waitForTodaysCards(clock, first)) state.SkipWithError("no card of today was shown");
    foundation::Background::waitForIdle();
  }
  for (auto _ : state) {
    launched::App app;
    if (!waitForTodaysCards(clock, app)) state.SkipWithError("no card of today was shown");
    state.PauseTiming();
    foundation::Background::waitForIdle();
    quiet.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LaunchToTodaysCards)
    ->Args({10000, int(benchdata::Shape::numbered)})
    ->Args({100000, int(benchdata::Shape::numbered)})
    ->Args({100000, int(benchdata::Shape::oneFolder)})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The window's content resized once today's cards are shown, a pixel at a
// time as a user dragging its bottom edge does: the update pass that follows
// on the main thread (the window's content reads no size on the Mac, so it
// is laid out again, not built again). range(0) is the number of items.
void BM_ContentResized(benchmark::State& state) {
  JournalHome home(int(state.range(0)), benchdata::Shape::numbered);
  foundation::LogCapture quiet;
  foundation::ManualClock clock(benchdata::benchmarkNow);
  launched::App app;
  if (!waitForTodaysCards(clock, app)) {
    state.SkipWithError("no card of today was shown");
    return;
  }
  foundation::Background::waitForIdle();
  clock.advance(1);
  ui::HostingWidget* hosting = app.hosting();
  const QSize size = hosting->size();
  int step = 0;
  for (auto _ : state) {
    hosting->resize(size.width(), size.height() - ++step % 50);
    hosting->runtime().update();
  }
  quiet.clear();
}
BENCHMARK(BM_ContentResized)->Arg(idleItems)->Unit(benchmark::kMillisecond)->Iterations(50);

// Later launches in a process of their own (window_launch_probe), offscreen:
// the time from starting the process to the first paint of today's cards, and
// the process's resident memory 10 s later, once the year's fetch and the
// other screens' data are in. The first two launches, which build and then
// complete the calendar index, are not counted. range(0) is the number of
// items, range(1) the shape (benchdata::Shape).
void BM_LaunchedProcess(benchmark::State& state) {
  JournalHome home(int(state.range(0)), benchdata::Shape(state.range(1)));
  const QProcessEnvironment environment = home.environmentOver(0);
  for (int run = 0; run < 2; ++run) launchProbe(environment, 5, false);
  std::optional<Launch> launch;
  for (auto _ : state) {
    launch = launchProbe(environment, 10, false);
    if (!launch) {
      state.SkipWithError("the launched process failed");
      return;
    }
    state.SetIterationTime(double(launch->toCardsMs) / 1000);
  }
  const QList<QByteArray>& answer = launch->figures;
  state.counters["main_to_cards_ms"] = answer[0].toDouble();
  state.counters["rss_at_cards_MiB"] = answer[1].toDouble() / 1024;
  state.counters["cpu_to_cards_ms"] = answer[2].toDouble();
  state.counters["rss_settled_MiB"] = answer[3].toDouble() / 1024;
  state.counters["peak_MiB"] = answer[4].toDouble() / 1024;
  state.counters["heap_settled_MiB"] = answer[5].toDouble() / 1024;
  state.counters["answer_texts_MiB"] = answer[6].toDouble() / 1024;
}
BENCHMARK(BM_LaunchedProcess)
    ->Args({10000, int(benchdata::Shape::numbered)})
    ->Args({100000, int(benchdata::Shape::numbered)})
    ->Args({100000, int(benchdata::Shape::oneFolder)})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Later launches in processes of their own over an empty journal and over
// journals of 10,000 and 100,000 items, taken in turn (empty, 10,000,
// 100,000, empty, ...) so that the machine's drift touches each alike: the
// median time from starting the process to the first paint of today's
// answer (over the empty journal, the journal store's first answer), the
// median of each launch's ratio to the empty one beside it, and `settle`
// seconds after the launch the resident memory, the heap in use and the
// texts of the journal store's answer. The machine's load average is
// read before and after. The first two launches over each, which build and
// complete its calendar index, are not counted. range(0) is 1 for every
// process on one core, 0 for all cores; range(1) the shape of the
// 100,000-item journal (benchdata::Shape); range(2) the settling seconds.
void BM_LaunchesInTurn(benchmark::State& state) {
  const bool oneCore = state.range(0) == 1;
  const std::vector<Journal> journals{{0, benchdata::Shape::numbered},
                                      {10000, benchdata::Shape::numbered},
                                      {100000, benchdata::Shape(state.range(1))}};
  const double settle = double(state.range(2));
  JournalHome home(journals);
  for (size_t at = 0; at < journals.size(); ++at)
    for (int run = 0; run < 2; ++run) launchProbe(home.environmentOver(at), 5, oneCore);
  std::vector<std::vector<double>> toCards(journals.size()), settled(journals.size()), heap(journals.size()),
      texts(journals.size());
  state.counters["load_before"] = childprocess::loadAverage();
  for (auto _ : state) {
    for (size_t at = 0; at < journals.size(); ++at) {
      const std::optional<Launch> launch = launchProbe(home.environmentOver(at), settle, oneCore);
      if (!launch) {
        state.SkipWithError("the launched process failed");
        return;
      }
      toCards[at].push_back(double(launch->toCardsMs));
      settled[at].push_back(launch->figures[3].toDouble() / 1024);
      heap[at].push_back(launch->figures[5].toDouble() / 1024);
      texts[at].push_back(launch->figures[6].toDouble() / 1024);
    }
    state.SetIterationTime(toCards.back().back() / 1000);
  }
  state.counters["load_after"] = childprocess::loadAverage();
  for (size_t at = 0; at < journals.size(); ++at) {
    const std::string items = std::to_string(journals[at].items);
    state.counters["cards_ms_" + items] = childprocess::median(toCards[at]);
    if (settle > 0) {
      state.counters["rss_settled_MiB_" + items] = childprocess::median(settled[at]);
      state.counters["heap_settled_MiB_" + items] = childprocess::median(heap[at]);
      state.counters["answer_texts_MiB_" + items] = childprocess::median(texts[at]);
    }
    if (at == 0) continue;
    std::vector<double> ratios;
    for (size_t run = 0; run < toCards[at].size(); ++run)
      ratios.push_back(toCards[at][run] / toCards[0][run]);
    state.counters["ratio_to_empty_" + items] = childprocess::median(ratios);
  }
}
// All cores and one core, the 100,000 items numbered and in one folder; then
// the resident memory 10 s after the launches on all cores.
BENCHMARK(BM_LaunchesInTurn)
    ->ArgNames({"one_core", "one_folder", "settle"})
    ->Args({0, int(benchdata::Shape::numbered), 0})
    ->Args({1, int(benchdata::Shape::numbered), 0})
    ->Args({0, int(benchdata::Shape::oneFolder), 0})
    ->Args({1, int(benchdata::Shape::oneFolder), 0})
    ->Args({0, int(benchdata::Shape::oneFolder), 10})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A later launch on the real clock, the window then left alone: the CPU time
// of the process over a minute once it settled (10 s after launch), and its
// resident memory then.
void BM_IdleMinute(benchmark::State& state) {
  JournalHome home(idleItems, benchdata::Shape::numbered);
  foundation::LogCapture quiet;
  {
    // The first launch, which writes the calendar index.
    launched::App first;
    launched::runEventLoopFor(5000);
    foundation::Background::waitForIdle();
  }
  for (auto _ : state) {
    launched::App app;
    launched::runEventLoopFor(10000);
    state.counters["resident_MiB"] = double(launched::statusKiB("VmRSS:")) / 1024;
    const long before = launched::processCpuMs();
    launched::runEventLoopFor(60000);
    state.counters["idle_cpu_s"] = double(launched::processCpuMs() - before) / 1000;
    quiet.clear();
  }
}
BENCHMARK(BM_IdleMinute)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
