#pragma once
// Shared, observable state. A model derives from ObservableObject, is held by
// shared_ptr, and keeps its observable properties as Published<T> members:
//
//   struct AppStatePhoto : ui::ObservableObject {
//     ui::Published<QString> photoUID;
//   };
//
// A view whose body reads a property is re-evaluated when it changes. Each
// property has a publisher that gives the current value on subscription and
// then every new value, delivered before the value is stored (so a receiver
// reading the property still sees the old one).

#include "ui/Dependency.h"
#include "ui/Publisher.h"
#include "ui/SharedValue.h"

#include <concepts>
#include <memory>
#include <utility>

namespace ui {

class ObservableObject {
public:
  virtual ~ObservableObject() = default;
};

template <class T> class Published {
public:
  Published(T initial = T{}) : core_(std::make_shared<Core>(std::move(initial))) {}
  Published(const Published&) = delete;
  Published& operator=(const Published&) = delete;

  const T& get() const { return *shared(); }
  // The current value, shared: it stays as it is whatever is set later.
  const std::shared_ptr<const T>& shared() const {
    core_->dependency.track();
    return core_->value.shared();
  }
  // The current value, shared, without making the body being evaluated read
  // the property: for a starting value that later values do not change (a
  // State made from it).
  const std::shared_ptr<const T>& sharedUnread() const { return core_->value.shared(); }
  const T& operator*() const { return get(); }
  const T* operator->() const { return &get(); }
  // Subscribers hear every value set; the views that read the property are
  // marked dirty only when it changes (by ==, where T has it).
  void set(T value) {
    core_->subscribers->send(value);
    if constexpr (std::equality_comparable<T>) {
      if (core_->value.get() == value) return;
    }
    core_->value.store(std::move(value));
    core_->dependency.changed();
  }
  // The same with a value its giver shares, which is kept, not copied. An
  // equal value is kept too, without marking any view dirty.
  void share(std::shared_ptr<const T> value) {
    core_->subscribers->send(*value);
    if (core_->value.shared() == value) return;
    bool equal = false;
    if constexpr (std::equality_comparable<T>) equal = core_->value.get() == *value;
    core_->value.share(std::move(value));
    if (!equal) core_->dependency.changed();
  }
  Published& operator=(T value) {
    set(std::move(value));
    return *this;
  }

  Publisher<T> publisher() const {
    std::weak_ptr<Core> weak = core_;
    return Publisher<T>([weak](typename Publisher<T>::Receive receive) {
      auto core = weak.lock();
      if (!core) return Cancellable();
      receive(core->value.get());
      return core->subscribers->add(core->subscribers, receive);
    });
  }

private:
  struct Core {
    explicit Core(T v) : value(std::move(v)) {}
    detail::SharedValue<T> value;
    detail::Dependency dependency;
    std::shared_ptr<detail::Subscribers<T>> subscribers = std::make_shared<detail::Subscribers<T>>();
  };
  std::shared_ptr<Core> core_;
};

} // namespace ui
