// The launched application's window over the calendar benchmark's generated
// stores (events over ten years; three calendars and three reminder lists of
// numbered files, or one calendar of UUID-named files beside one list): the
// later launch to today's cards painted, and, on the real clock, the
// window's CPU time over an idle minute and its resident memory once
// settled. The first launch that builds the calendar index is not timed.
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

#include <functional>
#include <optional>

namespace {

constexpr int idleItems = 10000;

// A home of its own with a named user over the generated store. The store is
// written in the process's home first: a test home's files go with it, while
// the generated store is kept for the rest of the process.
class JournalHome {
public:
  JournalHome(int items, benchdata::Shape shape) {
    benchdata::storeData(items, 3, shape);
    testsupport::startTestHome();
    const QString link = benchdata::StoreOver::prepareLink(
        items, QStringLiteral("window-%1-%2").arg(items).arg(int(shape)), 3, shape);
    calendars_.emplace(QStringLiteral("calendarsFolder"), link + "/calendars");
    reminders_.emplace(QStringLiteral("remindersFolder"), link + "/reminders");
    UserSettings settings = SettingsManager::shared()->load();
    settings.username = QStringLiteral("Ada");
    SettingsManager::shared()->save(settings);
  }
  ~JournalHome() {
    calendars_.reset();
    reminders_.reset();
    testsupport::endTestHome();
  }

private:
  std::optional<foundation::ScopedSetting> calendars_;
  std::optional<foundation::ScopedSetting> reminders_;
};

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
  const auto launch = [](double settleSeconds, qint64* toCardsMs) -> QList<QByteArray> {
    QProcess probe;
    probe.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    QElapsedTimer sinceStart;
    sinceStart.start();
    probe.start(QCoreApplication::applicationDirPath() + "/window_launch_probe",
                {QString::number(settleSeconds), QStringLiteral("0")});
    if (!probe.waitForReadyRead(120000)) return {};
    if (toCardsMs) *toCardsMs = sinceStart.elapsed();
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0) return {};
    return probe.readAllStandardOutput().trimmed().split(' ');
  };
  for (int run = 0; run < 2; ++run) launch(5, nullptr);
  QList<QByteArray> answer;
  for (auto _ : state) {
    qint64 toCardsMs = 0;
    answer = launch(10, &toCardsMs);
    if (answer.size() != 6) {
      state.SkipWithError("the launched process failed");
      return;
    }
    state.SetIterationTime(double(toCardsMs) / 1000);
  }
  state.counters["main_to_cards_ms"] = answer[0].toDouble();
  state.counters["rss_at_cards_MiB"] = answer[1].toDouble() / 1024;
  state.counters["cpu_to_cards_ms"] = answer[2].toDouble();
  state.counters["rss_settled_MiB"] = answer[3].toDouble() / 1024;
  state.counters["peak_MiB"] = answer[4].toDouble() / 1024;
}
BENCHMARK(BM_LaunchedProcess)
    ->Args({10000, int(benchdata::Shape::numbered)})
    ->Args({100000, int(benchdata::Shape::numbered)})
    ->Args({100000, int(benchdata::Shape::oneFolder)})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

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
