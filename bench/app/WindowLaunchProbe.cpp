// The application launched in a process of its own, offscreen, over the store
// its environment names (ORVEL_CALENDARS_FOLDER, ORVEL_REMINDERS_FOLDER, the
// home's settings), on a clock that runs from the generated store's now.
// Prints the milliseconds from entering main to the first paint of today's
// cards (over a journal without entries, of the journal store's first
// answer), the process's resident memory then in KiB and its CPU time in ms;
// then, after `settle` more seconds of the event loop, the resident memory,
// the peak, the heap in use and the texts of the journal store's answer in
// KiB, and the CPU time of the process over the `idle`
// seconds after that in ms. Used by window_bench.
#include "GeneratedStore.h"
#include "LaunchedApp.h"

#include "foundation/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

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
  launched::App app;
  const launched::TodaysAnswer todaysAnswer(app);
  // Checked every 2 ms: the first check after today's answer is shown paints it.
  QEventLoop untilCards;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (todaysAnswer.shown()) untilCards.quit();
  });
  check.start(2);
  QTimer::singleShot(60000, &untilCards, [&] { untilCards.exit(1); });
  if (untilCards.exec() != 0) return 1;
  check.stop();
  (void)app.hosting()->grab();
  std::printf("%lld %ld %ld", static_cast<long long>(sinceMain.elapsed()), launched::statusKiB("VmRSS:"),
              launched::processCpuMs());
  std::fflush(stdout);
  launched::runEventLoopFor(int(settle * 1000));
  std::printf(" %ld %ld %ld %ld", launched::statusKiB("VmRSS:"), launched::statusKiB("VmHWM:"),
              launched::heapInUseKiB(), launched::answerTextsKiB());
  const long settledCpu = launched::processCpuMs();
  launched::runEventLoopFor(int(idle * 1000));
  std::printf(" %ld\n", launched::processCpuMs() - settledCpu);
  std::fflush(stdout);
  return 0;
}
