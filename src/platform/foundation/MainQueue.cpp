/*
 * Builds repeating timers, debouncing and background work on top of the main queue and thread
 * pools. Timers and debounced calls are delayed tasks that hold weak references, so a task that
 * outlives its owner does nothing. runInTurn computes on a worker but keeps a place on the main
 * queue for the resulting step, and the two sides meet in a shared, locked state.
 */
#include "foundation/MainQueue.h"

#include <QThread>

#include <condition_variable>
#include <mutex>

namespace foundation {

struct RepeatingTimer::State {
  TimeInterval interval;
  std::function<void()> tick;
  TaskId pending = 0;
  bool valid = true;
};

namespace {
void scheduleTick(const std::shared_ptr<RepeatingTimer::State>& state);
}

RepeatingTimer::RepeatingTimer(TimeInterval interval, std::function<void()> tick)
    : state_(std::make_shared<State>(State{interval, std::move(tick)})) {
  scheduleTick(state_);
}

RepeatingTimer::~RepeatingTimer() { invalidate(); }

void RepeatingTimer::invalidate() {
  if (!state_->valid) return;
  state_->valid = false;
  MainQueue::cancel(state_->pending);
}

bool RepeatingTimer::isValid() const { return state_->valid; }

namespace {
void scheduleTick(const std::shared_ptr<RepeatingTimer::State>& state) {
  std::weak_ptr<RepeatingTimer::State> weak = state;
  state->pending = MainQueue::asyncAfter(state->interval, [weak] {
    auto state = weak.lock();
    if (!state || !state->valid) return;
    // The next tick is scheduled first, so that a tick calling invalidate also cancels it. The
    // local strong reference keeps the function alive even if the tick destroys the timer.
    scheduleTick(state);
    state->tick();
  });
}
} // namespace

void Debouncer::call(std::function<void()> action) {
  cancel();
  std::weak_ptr<bool> alive = alive_;
  pending_ = MainQueue::asyncAfter(interval_, [this, alive, action = std::move(action)] {
    // Checked before any member is touched, because `this` may be gone by now.
    if (alive.expired()) return;
    // Cleared before the action runs; clearing afterwards would lose the task of a new call made
    // from within it.
    pending_ = 0;
    action();
  });
}

void Debouncer::cancel() {
  if (pending_ == 0) return;
  MainQueue::cancel(pending_);
  pending_ = 0;
}

namespace Background {

// A pool of its own, never freed: its workers may still run at exit.
QThreadPool* newPool() {
  auto* workers = new QThreadPool;
  workers->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
  return workers;
}

QThreadPool& pool() {
  static QThreadPool* workers = newPool();
  return *workers;
}

void run(std::function<void()> work) { pool().start(std::move(work)); }

namespace {

// Its own workers, so that it never waits behind long background work.
QThreadPool& turnPool() {
  static QThreadPool* workers = newPool();
  return *workers;
}

// Where the work's step meets its turn on the main queue: whichever comes
// second runs it.
struct Turn {
  std::mutex mutex;
  std::condition_variable done;
  std::function<void()> step;
  bool worked = false;
  // Once set, the reserved place has passed and the worker must queue the step itself.
  bool came = false;
};

} // namespace

void runInTurn(std::function<std::function<void()>()> work) {
  auto turn = std::make_shared<Turn>();
  // Queued before the work starts, so the step's place does not depend on how long the work takes.
  MainQueue::async([turn] {
    std::function<void()> step;
    {
      std::lock_guard lock(turn->mutex);
      turn->came = true;
      step = std::move(turn->step);
    }
    if (step) step();
  });
  turnPool().start([turn, work = std::move(work)] {
    std::function<void()> step = work();
    std::lock_guard lock(turn->mutex);
    turn->worked = true;
    turn->done.notify_all();
    if (turn->came)
      MainQueue::async(std::move(step));
    else
      turn->step = std::move(step);
  });
  // Under a manual clock the caller blocks until the work is done, so the step is ready when its
  // place on the queue comes up.
  if (dynamic_cast<ManualClock*>(&Clock::current())) {
    std::unique_lock lock(turn->mutex);
    turn->done.wait(lock, [&] { return turn->worked; });
  }
}

void waitForIdle() {
  // The turn pool goes first, so that work it hands to the other pool is waited for as well.
  turnPool().waitForDone();
  pool().waitForDone();
}

} // namespace Background

} // namespace foundation
