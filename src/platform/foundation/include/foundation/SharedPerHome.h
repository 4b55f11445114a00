#pragma once
// The shared instance of a type that keeps the user's files: one for each home
// folder ($HOME). The application lives in one home; a test process gives
// every test case a home of its own, and so fresh shared instances. Earlier
// instances live on (callers may still hold them) until the application
// object goes: then all of them go, while Qt and the clock are still there.
// One holder per type.

#include <QByteArray>
#include <QCoreApplication>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace foundation {

template <class T> class SharedPerHome {
public:
  explicit SharedPerHome(std::function<std::shared_ptr<T>()> make) : make_(std::move(make)) {
    holder() = this;
    qAddPostRoutine([] {
      if (holder()) holder()->clear();
    });
  }
  ~SharedPerHome() { holder() = nullptr; }
  SharedPerHome(const SharedPerHome&) = delete;
  SharedPerHome& operator=(const SharedPerHome&) = delete;

  const std::shared_ptr<T>& get() {
    const char* home = std::getenv("HOME");
    std::lock_guard lock(mutex_);
    std::shared_ptr<T>& instance = instances_[home ? QByteArray(home) : QByteArray()];
    if (!instance) instance = make_();
    return instance;
  }

private:
  static SharedPerHome*& holder() {
    static SharedPerHome* current = nullptr;
    return current;
  }
  void clear() {
    std::map<QByteArray, std::shared_ptr<T>> gone;
    {
      std::lock_guard lock(mutex_);
      gone.swap(instances_);
    }
  }

  std::function<std::shared_ptr<T>()> make_;
  std::mutex mutex_;
  std::map<QByteArray, std::shared_ptr<T>> instances_;
};

} // namespace foundation
