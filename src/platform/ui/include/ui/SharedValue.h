#pragma once
// A value its holders share immutably (a state cell, a published property,
// the views and bindings that read them), so handing it on copies a pointer.
// A write replaces it in place while nothing else shares it, else stores a
// value of its own: a holder never sees a later write through another.

#include <memory>
#include <utility>

namespace ui::detail {

template <class T> class SharedValue {
public:
  explicit SharedValue(std::shared_ptr<const T> value) : value_(std::move(value)) {}
  explicit SharedValue(T value) : value_(std::make_shared<T>(std::move(value))), madeHere_(true) {}

  const T& get() const { return *value_; }
  const std::shared_ptr<const T>& shared() const { return value_; }

  void store(T value) {
    if (madeHere_ && value_.use_count() == 1) {
      const_cast<T&>(*value_) = std::move(value); // made as a non-const T
      return;
    }
    value_ = std::make_shared<T>(std::move(value));
    madeHere_ = true;
  }
  // Takes a value its giver goes on sharing: it is never written in place.
  void share(std::shared_ptr<const T> value) {
    value_ = std::move(value);
    madeHere_ = false;
  }

private:
  std::shared_ptr<const T> value_;
  bool madeHere_ = false;
};

} // namespace ui::detail
