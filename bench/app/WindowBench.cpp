// The launched application's window over the calendar benchmark's generated
// store of 10,000 items (three calendars and three reminder lists, events
// over ten years): the later launch to today's cards painted, and, on the
// real clock, the window's CPU time over an idle minute and its resident
// memory once settled. The first launch that builds the calendar index is
// not timed.
#include "GeneratedStore.h"
#include "TestEnvironment.h"

#include "app/AppDelegate.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "lists/EntryView.h"
#include "store/SettingsManager.h"
#include "ui/HostingWidget.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindowScene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <functional>
#include <optional>

namespace {

constexpr int items = 10000;

// A home of its own with a named user over the generated store.
class JournalHome {
public:
  JournalHome() {
    testsupport::startTestHome();
    const QString link = benchdata::StoreOver::prepareLink(items, QStringLiteral("window"));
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

// The application launched on one window scene, as its main does.
struct Launched {
  AppDelegate delegate;
  uikit::UIApplication application{&delegate};
  uikit::UIWindowScene& scene = application.connectWindowScene(QGuiApplication::primaryScreen());
  bool launched = application.finishLaunching();

  ui::HostingWidget* hosting() const {
    auto* window = delegate.window();
    return window ? dynamic_cast<ui::HostingWidget*>(window->rootViewController()->view()) : nullptr;
  }
};

bool holds(const ui::Node& node, const std::function<bool(const ui::Node&)>& match) {
  if (match(node)) return true;
  for (const auto& child : node.children())
    if (holds(*child, match)) return true;
  return false;
}

// Whether a card of the displayed day is built in the window's tree.
bool showsCards(const Launched& app) {
  ui::HostingWidget* hosting = app.hosting();
  return hosting && holds(hosting->runtime().window().root(), [](const ui::Node& node) {
           return node.primitive().type() == typeid(EntryView) && node.isInSight();
         });
}

// Runs the event loop, time standing still, until today's cards are built,
// then paints the window once.
bool waitForTodaysCards(foundation::ManualClock& clock, const Launched& app) {
  if (!clock.runUntil([&] { return showsCards(app); }, 60)) return false;
  (void)app.hosting()->grab();
  return true;
}

void runEventLoopFor(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

// Later launches (the index written by an untimed first one) to the first
// paint of the day's cards, on a clock standing at the generated store's now.
void BM_LaunchToTodaysCards(benchmark::State& state) {
  benchdata::storeData(items);
  JournalHome home;
  foundation::LogCapture quiet;
  foundation::ManualClock clock(benchdata::benchmarkNow);
  {
    Launched first;
    if (!waitForTodaysCards(clock, first)) state.SkipWithError("no card of today was shown");
    foundation::Background::waitForIdle();
  }
  for (auto _ : state) {
    Launched app;
    if (!waitForTodaysCards(clock, app)) state.SkipWithError("no card of today was shown");
    state.PauseTiming();
    foundation::Background::waitForIdle();
    quiet.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LaunchToTodaysCards)->Unit(benchmark::kMillisecond)->Iterations(5);

// A later launch on the real clock, the window then left alone: the CPU time
// of the process over a minute once it settled (10 s after launch), and its
// resident memory then.
void BM_IdleMinute(benchmark::State& state) {
  benchdata::storeData(items);
  JournalHome home;
  foundation::LogCapture quiet;
  {
    // The first launch, which writes the calendar index.
    Launched first;
    runEventLoopFor(5000);
    foundation::Background::waitForIdle();
  }
  for (auto _ : state) {
    Launched app;
    runEventLoopFor(10000);
    state.counters["resident_MiB"] = residentMiB();
    const double before = processCpuSeconds();
    runEventLoopFor(60000);
    state.counters["idle_cpu_s"] = processCpuSeconds() - before;
    quiet.clear();
  }
}
BENCHMARK(BM_IdleMinute)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
