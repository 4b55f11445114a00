#pragma once
// The clock behind the main queue, delays, timers and debounces.
//
// In the application the installed clock is the system clock: tasks run on the
// Qt event loop of the main thread. A test installs a ManualClock: time stands
// still until the test advances it, and due tasks then run in time order, so
// no test sleeps.

#include "foundation/Date.h"

#include <QtGlobal>

#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace foundation {

using TaskId = quint64;

class Clock {
public:
  virtual ~Clock() = default;

  virtual Date now() const = 0;
  // Runs `task` on the main thread once `delay` seconds have passed; a delay of
  // 0 runs it at the next turn of the loop, after the work already queued.
  // Callable from any thread.
  virtual TaskId schedule(TimeInterval delay, std::function<void()> task) = 0;
  // A cancelled task never runs. Unknown or finished ids are ignored.
  virtual void cancel(TaskId id) = 0;

  // The installed clock: the system clock unless a ManualClock is alive.
  static Clock& current();

protected:
  static void install(Clock* clock);
};

// A clock whose time moves only when told to. Installed while it lives.
class ManualClock final : public Clock {
public:
  explicit ManualClock(Date start = Date::sinceReferenceDate(788918400)); // 2026-01-01 00:00 UTC
  ~ManualClock() override;
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  Date now() const override;
  TaskId schedule(TimeInterval delay, std::function<void()> task) override;
  void cancel(TaskId id) override;

  // Moves time forward by `seconds`, running every task that falls due on the
  // way in time order (tasks due at one instant run in the order scheduled).
  void advance(TimeInterval seconds);
  // Runs the tasks that are due now, including those they schedule for now.
  void runUntilIdle() { advance(0); }
  // Lets real work finish (worker threads, sockets, the Qt event loop) while
  // time stands still: processes Qt events and due tasks until `done` holds or
  // `realTimeoutSeconds` of wall time pass. Returns whether `done` held.
  bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10);
  // Sets the time without running anything (for fixtures only).
  void setNow(Date date);
  size_t pendingTaskCount() const;
  // Benchmarks: `observer` hears the main thread's CPU time of each stretch
  // of its work: each task run, and each stretch a host runs through
  // `runStretch` (an update pass).
  void observeStretches(std::function<void(double seconds)> observer) {
    stretchObserver_ = std::move(observer);
  }
  void runStretch(const std::function<void()>& work) const;

private:
  struct Key {
    Date due;
    TaskId id;
    auto operator<=>(const Key&) const = default;
  };
  bool runNextDueBy(Date limit);

  Clock* previous_;
  mutable std::mutex mutex_;
  Date now_;
  TaskId nextId_ = 1;
  std::map<Key, std::function<void()>> tasks_;
  std::function<void(double)> stretchObserver_;
};

} // namespace foundation
