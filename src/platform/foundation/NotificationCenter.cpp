/*
 * Delivers named notifications to observers through the main queue. The registry and the
 * observer's token each hold a registration strongly, while queued deliveries hold it weakly, so
 * removing an observer also stops deliveries that are still waiting.
 */
#include "foundation/NotificationCenter.h"

#include "foundation/MainQueue.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace foundation {

struct NotificationCenter::Observer::Registration {
  QString name;
  Handler handler;
  // Weak, so that a token may outlive its center.
  std::weak_ptr<Registry> registry;
};

struct NotificationCenter::Registry {
  std::mutex mutex;
  std::vector<std::shared_ptr<Observer::Registration>> observers;
};

NotificationCenter::NotificationCenter() : registry_(std::make_shared<Registry>()) {}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::Observer NotificationCenter::addObserver(const QString& name, Handler handler) {
  auto registration =
      std::make_shared<Observer::Registration>(Observer::Registration{name, std::move(handler), registry_});
  std::lock_guard lock(registry_->mutex);
  registry_->observers.push_back(registration);
  return Observer(std::move(registration));
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo) {
  std::vector<std::weak_ptr<Observer::Registration>> receivers;
  {
    // Receivers are only collected under the lock; handlers run later without it and may add or
    // remove observers themselves.
    std::lock_guard lock(registry_->mutex);
    for (const auto& registration : registry_->observers)
      if (registration->name == name) receivers.push_back(registration);
  }
  // One immutable copy is shared by all the deliveries of this post.
  const auto notification = std::make_shared<const Notification>(Notification{name, userInfo});
  for (auto& receiver : receivers) {
    MainQueue::async([receiver = std::move(receiver), notification] {
      // Removing the observer drops the last strong reference to it.
      if (auto registration = receiver.lock()) registration->handler(*notification);
    });
  }
}

NotificationCenter::Observer::Observer(Observer&& other) noexcept
    : registration_(std::move(other.registration_)) {}

NotificationCenter::Observer& NotificationCenter::Observer::operator=(Observer&& other) noexcept {
  if (this != &other) {
    // Ends the current registration first, since the token can hold only one.
    remove();
    registration_ = std::move(other.registration_);
  }
  return *this;
}

void NotificationCenter::Observer::remove() {
  if (!registration_) return;
  if (auto registry = registration_->registry.lock()) {
    std::lock_guard lock(registry->mutex);
    // Compares pointers, so another observer of the same name stays. The token's own reference
    // keeps the handler from being destroyed while the mutex is held.
    std::erase(registry->observers, registration_);
  }
  registration_.reset();
}

bool NotificationCenter::Observer::isActive() const { return registration_ != nullptr; }

} // namespace foundation
