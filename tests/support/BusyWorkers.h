#pragma once
// Holds every thread of the background pool (foundation::Background) until
// destroyed, so work handed to the pool meanwhile is queued, not run: a test
// sees that a call only handed its work on.

#include "foundation/MainQueue.h"

#include <condition_variable>
#include <mutex>

namespace testsupport {

class BusyWorkers {
public:
  BusyWorkers() {
    QThreadPool& pool = foundation::Background::pool();
    const int threads = pool.maxThreadCount();
    for (int i = 0; i < threads; ++i)
      pool.start([this] {
        std::unique_lock lock(mutex_);
        ++holding_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
      });
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return holding_ == threads; });
  }
  ~BusyWorkers() {
    {
      std::lock_guard lock(mutex_);
      released_ = true;
    }
    changed_.notify_all();
    foundation::Background::waitForIdle();
  }
  BusyWorkers(const BusyWorkers&) = delete;
  BusyWorkers& operator=(const BusyWorkers&) = delete;

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int holding_ = 0;
  bool released_ = false;
};

} // namespace testsupport
