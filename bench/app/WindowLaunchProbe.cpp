// The application launched in a process of its own, offscreen, over the store
// its environment names (ORVEL_CALENDARS_FOLDER, ORVEL_REMINDERS_FOLDER, the
// home's settings), on a clock that runs from the generated store's now.
// Prints the milliseconds from entering main to the first paint of today's
// cards, the process's resident memory then in KiB and its CPU time in ms;
// then, after `settle` more seconds of the event loop, the resident memory
// and the peak in KiB, and the CPU time of the process over the `idle`
// seconds after that in ms. Used by window_bench.
#include "GeneratedStore.h"

#include "app/AppDelegate.h"
#include "foundation/Clock.h"
#include "lists/EntryView.h"
#include "ui/HostingWidget.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindowScene.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

// Real time, shifted to start at `start`; tasks run on the system clock.
class ShiftedClock final : public foundation::Clock {
public:
  explicit ShiftedClock(foundation::Date start) : system_(current()), start_(start) {
    elapsed_.start();
    install(this);
  }
  ~ShiftedClock() override { install(&system_); }

  foundation::Date now() const override {
    return start_.addingTimeInterval(static_cast<double>(elapsed_.nsecsElapsed()) / 1e9);
  }
  foundation::TaskId schedule(foundation::TimeInterval delay, std::function<void()> task) override {
    return system_.schedule(delay, std::move(task));
  }
  void cancel(foundation::TaskId id) override { system_.cancel(id); }

private:
  Clock& system_;
  foundation::Date start_;
  QElapsedTimer elapsed_;
};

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

// Whether a card of a stored item (not the new entry the window starts
// with) is built in sight in the window's tree.
bool showsCards(const Launched& app) {
  ui::HostingWidget* hosting = app.hosting();
  return hosting && holds(hosting->runtime().window().root(), [](const ui::Node& node) {
           if (node.primitive().type() != typeid(EntryView) || !node.isInSight()) return false;
           const DiaryEntry entry =
               static_cast<const ui::detail::ViewPrimitive<EntryView>&>(node.primitive()).view().entry.get();
           return entry.calendarEvent || entry.eventType == EntryType::reminder;
         });
}

long statusKiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith(field)) return line.mid(int(qstrlen(field))).trimmed().split(' ').front().toLong();
  return 0;
}

long cpuTimeMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

void runEventLoopFor(double seconds) {
  QEventLoop loop;
  QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
}

} // namespace

int main(int argc, char** argv) {
  QElapsedTimer sinceMain;
  sinceMain.start();
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qtApplication(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orvel"));
  const QStringList arguments = qtApplication.arguments();
  const double settle = arguments.value(1, QStringLiteral("0")).toDouble();
  const double idle = arguments.value(2, QStringLiteral("0")).toDouble();
  ShiftedClock clock(benchdata::benchmarkNow);
  Launched app;
  // Checked every 2 ms: the first check after the cards are built paints them.
  QEventLoop untilCards;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (showsCards(app)) untilCards.quit();
  });
  check.start(2);
  QTimer::singleShot(60000, &untilCards, [&] { untilCards.exit(1); });
  if (untilCards.exec() != 0) return 1;
  check.stop();
  (void)app.hosting()->grab();
  std::printf("%lld %ld %ld", static_cast<long long>(sinceMain.elapsed()), statusKiB("VmRSS:"), cpuTimeMs());
  std::fflush(stdout);
  runEventLoopFor(settle);
  std::printf(" %ld %ld", statusKiB("VmRSS:"), statusKiB("VmHWM:"));
  const long settledCpu = cpuTimeMs();
  runEventLoopFor(idle);
  std::printf(" %ld\n", cpuTimeMs() - settledCpu);
  std::fflush(stdout);
  return 0;
}
