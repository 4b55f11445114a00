#pragma once
// The main queue, delays, repeating timers, debounces and background work, all
// driven by the installed Clock (see Clock.h).

#include "foundation/Clock.h"

#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

namespace foundation {

namespace MainQueue {
// Runs `task` on the main thread after the work already queued. Any thread.
inline TaskId async(std::function<void()> task) { return Clock::current().schedule(0, std::move(task)); }
// Runs `task` on the main thread after `seconds`. Any thread.
inline TaskId asyncAfter(TimeInterval seconds, std::function<void()> task) {
  return Clock::current().schedule(seconds, std::move(task));
}
inline void cancel(TaskId id) { Clock::current().cancel(id); }
} // namespace MainQueue

// Calls `tick` on the main thread every `interval` seconds until destroyed or
// invalidated. The first tick comes one interval after construction.
class RepeatingTimer {
public:
  RepeatingTimer(TimeInterval interval, std::function<void()> tick);
  ~RepeatingTimer();
  RepeatingTimer(const RepeatingTimer&) = delete;
  RepeatingTimer& operator=(const RepeatingTimer&) = delete;
  void invalidate();
  bool isValid() const;

  struct State; // shared with the scheduled ticks, which outlive nothing

private:
  std::shared_ptr<State> state_;
};

// Runs only the last of a burst of calls, `interval` seconds after it.
// Destroying the debouncer drops a pending call.
class Debouncer {
public:
  explicit Debouncer(TimeInterval interval) : interval_(interval) {}
  ~Debouncer() { cancel(); }
  Debouncer(const Debouncer&) = delete;
  Debouncer& operator=(const Debouncer&) = delete;
  void call(std::function<void()> action);
  void cancel();
  bool isPending() const { return pending_ != 0; }

private:
  TimeInterval interval_;
  TaskId pending_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

namespace Background {
// The pool that runs blocking work (file scans, decoding, recognition).
QThreadPool& pool();
// Runs `work` on a worker thread.
void run(std::function<void()> work);
// Runs `work` on a worker thread and hands its result to `onMain` on the main queue.
template <class Work, class OnMain> void run(Work work, OnMain onMain) {
  run([work = std::move(work), onMain = std::move(onMain)]() mutable {
    auto result = std::make_shared<decltype(work())>(work());
    MainQueue::async([onMain = std::move(onMain), result]() mutable { onMain(std::move(*result)); });
  });
}
// Runs `work` on a worker thread; the step it returns runs on the main queue
// at the turn of a task queued now, or once the work is done when that comes
// later. Under a manual clock the caller waits for the work, so a test sees
// it read what was there at the call and its answer at that turn. The work
// must not wait for the main thread.
void runInTurn(std::function<std::function<void()>()> work);
// The same with `work`'s result handed to `onMain`.
template <class Work, class OnMain> void runInTurn(Work work, OnMain onMain) {
  runInTurn([work = std::move(work), onMain = std::move(onMain)]() mutable -> std::function<void()> {
    auto result = std::make_shared<decltype(work())>(work());
    return [onMain, result]() mutable { onMain(std::move(*result)); };
  });
}
// Waits until no background work is running (tests and shutdown).
void waitForIdle();
} // namespace Background

} // namespace foundation
