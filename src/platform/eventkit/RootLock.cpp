#include "RootLock.h"

namespace eventkit {

void RootLock::lock() {
  std::unique_lock state(state_);
  changed_.wait(state, [this] { return !held_; });
  held_ = true;
}

bool RootLock::try_lock() {
  std::lock_guard state(state_);
  if (held_) return false;
  held_ = true;
  return true;
}

void RootLock::unlock() {
  {
    std::lock_guard state(state_);
    held_ = false;
  }
  changed_.notify_all();
}

std::optional<std::vector<CollectionLooks>> RootLock::lockOrListedCollections() {
  std::unique_lock state(state_);
  changed_.wait(state, [this] { return !held_ || readingFiles_; });
  if (held_) return listed_;
  held_ = true;
  return std::nullopt;
}

void RootLock::beginReadingFiles(std::vector<CollectionLooks> listed) {
  {
    std::lock_guard state(state_);
    readingFiles_ = true;
    listed_ = std::move(listed);
  }
  changed_.notify_all();
}

void RootLock::endReadingFiles() {
  std::lock_guard state(state_);
  readingFiles_ = false;
  listed_.clear();
}

} // namespace eventkit
