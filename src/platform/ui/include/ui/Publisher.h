#pragma once
// Value streams: a Publisher<T> delivers values to subscribers; a subscription
// lasts as long as its Cancellable is held. The operators the screens use are
// here: map, debounce (on the installed clock), receiveOnMain, dropFirst.

#include "foundation/Date.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ui {

// Ends its subscription when destroyed or cancelled. Move-only.
class Cancellable {
public:
  Cancellable() = default;
  explicit Cancellable(std::function<void()> cancel) : cancel_(std::move(cancel)) {}
  Cancellable(Cancellable&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
  Cancellable& operator=(Cancellable&& other) noexcept {
    if (this != &other) {
      cancel();
      cancel_ = std::exchange(other.cancel_, nullptr);
    }
    return *this;
  }
  ~Cancellable() { cancel(); }
  void cancel() {
    if (auto c = std::exchange(cancel_, nullptr)) c();
  }

private:
  std::function<void()> cancel_;
};

namespace detail {
// The subscribers of one source; shared with the cancellables it hands out.
template <class T> class Subscribers {
public:
  using Receive = std::function<void(const T&)>;
  Cancellable add(std::shared_ptr<Subscribers> self, Receive receive) {
    auto id = nextId_++;
    entries_.push_back({id, std::make_shared<Receive>(std::move(receive))});
    std::weak_ptr<Subscribers> weak = self;
    return Cancellable([weak, id] {
      if (auto list = weak.lock()) std::erase_if(list->entries_, [id](auto& e) { return e.id == id; });
    });
  }
  void send(const T& value) const {
    auto snapshot = entries_; // a receiver may subscribe or cancel
    for (auto& entry : snapshot) (*entry.receive)(value);
  }

private:
  struct Entry {
    unsigned long id;
    std::shared_ptr<Receive> receive;
  };
  std::vector<Entry> entries_;
  unsigned long nextId_ = 1;
};
} // namespace detail

template <class T> class Publisher {
public:
  using Receive = std::function<void(const T&)>;
  using Subscribe = std::function<Cancellable(Receive)>;
  using Output = T;

  explicit Publisher(Subscribe subscribe) : subscribe_(std::move(subscribe)) {}

  [[nodiscard]] Cancellable sink(Receive receive) const { return subscribe_(std::move(receive)); }

  template <class F> auto map(F transform) const {
    using U = std::decay_t<decltype(transform(std::declval<const T&>()))>;
    auto upstream = subscribe_;
    return Publisher<U>([upstream, transform](typename Publisher<U>::Receive receive) {
      return upstream([transform, receive](const T& value) { receive(transform(value)); });
    });
  }

  // Passes on a value only once `seconds` have passed without a newer one.
  Publisher debounce(foundation::TimeInterval seconds) const {
    auto upstream = subscribe_;
    return Publisher([upstream, seconds](Receive receive) {
      auto debouncer = std::make_shared<foundation::Debouncer>(seconds);
      auto inner = std::make_shared<Cancellable>(upstream(
          [debouncer, receive](const T& value) { debouncer->call([receive, value] { receive(value); }); }));
      return Cancellable([debouncer, inner] {
        inner->cancel();
        debouncer->cancel();
      });
    });
  }

  // Delivers each value in a later main-queue task; nothing after cancel.
  Publisher receiveOnMain() const {
    auto upstream = subscribe_;
    return Publisher([upstream](Receive receive) {
      auto alive = std::make_shared<bool>(true);
      auto inner = std::make_shared<Cancellable>(upstream([alive, receive](const T& value) {
        foundation::MainQueue::async([alive, receive, value] {
          if (*alive) receive(value);
        });
      }));
      return Cancellable([alive, inner] {
        *alive = false;
        inner->cancel();
      });
    });
  }

  Publisher dropFirst() const {
    auto upstream = subscribe_;
    return Publisher([upstream](Receive receive) {
      auto first = std::make_shared<bool>(true);
      return upstream([first, receive](const T& value) {
        if (!std::exchange(*first, false)) receive(value);
      });
    });
  }

private:
  Subscribe subscribe_;
};

// A source the owner sends values into; subscribers get only later values.
template <class T> class Subject {
public:
  void send(const T& value) const { subscribers_->send(value); }
  Publisher<T> publisher() const {
    auto list = subscribers_;
    return Publisher<T>([list](typename Publisher<T>::Receive receive) { return list->add(list, receive); });
  }

private:
  std::shared_ptr<detail::Subscribers<T>> subscribers_ = std::make_shared<detail::Subscribers<T>>();
};

// Publishes the current date every `interval` seconds on the installed clock,
// starting one interval after subscription.
Publisher<foundation::Date> timerPublisher(foundation::TimeInterval interval);

// Publishes each notification of that name posted to the centre (handed over
// on the main queue, as the centre hands them to any observer).
Publisher<foundation::Notification> notificationPublisher(
    const QString& name, foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter());

} // namespace ui
