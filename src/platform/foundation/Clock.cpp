/*
 * Tells the time and runs delayed tasks, either on the system's time and Qt's event loop or on a
 * manual clock that moves only through its own calls. `Clock::current()` picks the installed
 * clock, or the system one when none is installed. Both kinds keep their tasks in a table under a
 * mutex, and take a task out and release the lock before running it, so a task may itself schedule
 * or cancel. Manual clocks replace each other on construction and restore the previous one on
 * destruction, so their lifetimes have to nest.
 */
#include "foundation/Clock.h"

#include "foundation/MainQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <ctime>
#include <unordered_map>

namespace foundation {
namespace {

// Tasks run on the Qt event loop of the application's thread.
class SystemClock final : public Clock {
public:
  Date now() const override {
    return Date::since1970(static_cast<TimeInterval>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
  }

  TaskId schedule(TimeInterval delay, std::function<void()> task) override {
    const TaskId id = nextId_.fetch_add(1);
    {
      std::lock_guard lock(mutex_);
      // Stored before the timer starts, so `run` cannot come too early and find nothing.
      tasks_.emplace(id, std::move(task));
    }
    // Rounds up, so a task is not asked for early and a short delay still counts as one: 0.0004 s
    // becomes 1 ms, not 0.
    const int ms = delay <= 0 ? 0 : static_cast<int>(std::ceil(delay * 1000.0));
    auto start = [this, id, ms] {
      if (ms == 0) {
        QMetaObject::invokeMethod(
            qApp, [this, id] { run(id); }, Qt::QueuedConnection);
      } else {
        QTimer::singleShot(ms, Qt::PreciseTimer, qApp, [this, id] { run(id); });
      }
    };
    // A timer needs the event loop of the thread it starts on, so other threads post the start to
    // the application's thread. A zero delay is itself only a post, which works from anywhere.
    if (ms == 0 || QThread::currentThread() == qApp->thread()) {
      start();
    } else {
      QMetaObject::invokeMethod(qApp, start, Qt::QueuedConnection);
    }
    return id;
  }

  void cancel(TaskId id) override {
    std::lock_guard lock(mutex_);
    // Only the table entry goes; a pending timer still fires, and `run` then finds no task. Once a
    // task has started, cancelling it has no effect.
    tasks_.erase(id);
  }

private:
  void run(TaskId id) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      auto it = tasks_.find(id);
      if (it == tasks_.end()) return;
      task = std::move(it->second);
      tasks_.erase(it);
    }
    task();
  }

  std::atomic<TaskId> nextId_{1};
  std::mutex mutex_;
  std::unordered_map<TaskId, std::function<void()>> tasks_;
};

Clock*& installedClock() {
  static Clock* clock = nullptr;
  return clock;
}

} // namespace

Clock& Clock::current() {
  if (Clock* clock = installedClock()) return *clock;
  // Never destroyed: a task still scheduled when the program ends holds views
  // and models whose services (statics made after the clock) are gone by then;
  // such tasks end with the process.
  static SystemClock* const systemClock = new SystemClock;
  return *systemClock;
}

void Clock::install(Clock* clock) { installedClock() = clock; }

ManualClock::ManualClock(Date start) : previous_(installedClock()), now_(start) { install(this); }

// Work still running on worker threads hands its result to this clock; it
// finishes before the clock goes, and its result is dropped with the clock.
ManualClock::~ManualClock() {
  Background::waitForIdle();
  install(previous_);
}

Date ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

TaskId ManualClock::schedule(TimeInterval delay, std::function<void()> task) {
  std::lock_guard lock(mutex_);
  const TaskId id = nextId_++;
  // A negative delay counts as due now. The id in the key lets tasks with the same due time stand
  // side by side.
  tasks_.emplace(Key{now_.addingTimeInterval(std::max(0.0, delay)), id}, std::move(task));
  return id;
}

void ManualClock::cancel(TaskId id) {
  std::lock_guard lock(mutex_);
  for (auto it = tasks_.begin(); it != tasks_.end(); ++it) {
    if (it->first.id == id) {
      tasks_.erase(it);
      return;
    }
  }
}

bool ManualClock::runNextDueBy(Date limit) {
  std::function<void()> task;
  {
    std::lock_guard lock(mutex_);
    auto it = tasks_.begin();
    if (it == tasks_.end() || it->first.due > limit) return false;
    // The clock moves before the task runs, so the task reads its own due time as now. The maximum
    // keeps time from going back: a task due at 5 that is run when the clock shows 8 sees 8.
    now_ = std::max(now_, it->first.due);
    task = std::move(it->second);
    tasks_.erase(it);
  }
  runStretch(task);
  return true;
}

namespace {

// Processor time of the calling thread, so time spent waiting is not counted.
double threadCpuSeconds() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return double(time.tv_sec) + double(time.tv_nsec) / 1e9;
}

} // namespace

void ManualClock::runStretch(const std::function<void()>& work) const {
  if (!stretchObserver_) {
    work();
    return;
  }
  const double start = threadCpuSeconds();
  work();
  stretchObserver_(threadCpuSeconds() - start);
}

void ManualClock::advance(TimeInterval seconds) {
  const Date target = now().addingTimeInterval(std::max(0.0, seconds));
  // Tasks added along the way run too if they fall due by the target. Advancing by 10 with a task
  // at 3 that schedules another 4 later runs them at 3 and 7 and ends at 10.
  while (runNextDueBy(target)) {
  }
  std::lock_guard lock(mutex_);
  now_ = std::max(now_, target);
}

// The timeout is in real seconds, whatever this clock shows. The condition is tested after each
// round of tasks, so at least once even with a timeout of 0.
bool ManualClock::runUntil(const std::function<bool()>& done, double realTimeoutSeconds) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (true) {
    runUntilIdle();
    if (done()) return true;
    if (elapsed.elapsed() > realTimeoutSeconds * 1000.0) return false;
    // Wait up to 2 ms for events (sockets, worker hand-offs) and process them.
    QEventLoop loop;
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// Runs nothing: tasks now overdue wait for the next call that runs tasks.
void ManualClock::setNow(Date date) {
  std::lock_guard lock(mutex_);
  now_ = date;
}

size_t ManualClock::pendingTaskCount() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

} // namespace foundation
