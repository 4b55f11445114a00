#include "foundation/MainQueue.h"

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
    scheduleTick(state);
    state->tick();
  });
}
} // namespace

void Debouncer::call(std::function<void()> action) {
  cancel();
  std::weak_ptr<bool> alive = alive_;
  pending_ = MainQueue::asyncAfter(interval_, [this, alive, action = std::move(action)] {
    if (alive.expired()) return;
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

QThreadPool& pool() {
  static QThreadPool* workers = [] {
    auto* p = new QThreadPool;
    p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    return p;
  }();
  return *workers;
}

void run(std::function<void()> work) { pool().start(std::move(work)); }

void waitForIdle() { pool().waitForDone(); }

} // namespace Background

} // namespace foundation
