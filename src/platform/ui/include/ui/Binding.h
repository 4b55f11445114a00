#pragma once
// Read and write access to a value someone else owns: a state cell, a
// published property, a dictionary entry, or any pair of get/set closures.
// Reading through a binding while a body is evaluated records the dependency
// of the underlying value, so the reading view follows its changes.

#include "ui/ObservableObject.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace ui {

template <class T> class Binding {
public:
  using Get = std::function<T()>;
  using Set = std::function<void(const T&)>;
  using Share = std::function<std::shared_ptr<const T>()>;

  // A constant binding of T{}: reads it, swallows writes.
  Binding() : Binding(constant(T{})) {}
  Binding(Get get, Set set) : get_(std::move(get)), set_(std::move(set)) {}
  // A binding to a value its owner keeps shared (a state cell, a published
  // property): `shared()` reads it without a copy.
  static Binding sharing(Share share, Set set) {
    Binding binding([share] { return *share(); }, std::move(set));
    binding.share_ = std::move(share);
    return binding;
  }

  // Copies of a constant binding share its one value.
  static Binding constant(T value) { return constant(std::make_shared<const T>(std::move(value))); }
  static Binding constant(std::shared_ptr<const T> value) {
    return sharing([value = std::move(value)] { return value; }, [](const T&) {});
  }

  T get() const { return get_(); }
  T operator*() const { return get_(); }
  // The value, shared where its owner shares it, else a copy.
  std::shared_ptr<const T> shared() const { return share_ ? share_() : std::make_shared<const T>(get_()); }
  void set(const T& value) const { set_(value); }

  // One part of the value (`select` of it: a member pointer or a function).
  // A body that reads the value only through parts is evaluated again when
  // one of them changes, not when only the rest of the value does.
  template <class F> auto part(F select) const {
    using Part = std::remove_cvref_t<std::invoke_result_t<F, const T&>>;
    if (!detail::isReading()) return Part(std::invoke(select, *shared()));
    auto read = std::make_shared<std::optional<Part>>();
    {
      const detail::PartRead reading([binding = *this, select, read] {
        return std::invoke(select, *binding.shared()) == **read;
      });
      *read = std::invoke(select, *shared());
    }
    return **read;
  }

private:
  Get get_;
  Set set_;
  Share share_;
};

// The entry `key` of a dictionary binding: reads `defaultValue` while the key
// is missing; a write stores the entry.
template <class K, class V, class C>
Binding<V> entry(Binding<std::map<K, V, C>> dictionary, K key, V defaultValue) {
  return Binding<V>(
      [dictionary, key, defaultValue] {
        auto map = dictionary.get();
        auto it = map.find(key);
        return it == map.end() ? defaultValue : it->second;
      },
      [dictionary, key](const V& value) {
        auto map = dictionary.get();
        map[key] = value;
        dictionary.set(map);
      });
}

// An optional view of a binding: reads always have a value; writing nil is
// ignored, so the underlying value is kept.
template <class T> Binding<std::optional<T>> ignoringNil(Binding<T> binding) {
  return Binding<std::optional<T>>([binding] { return std::optional<T>(binding.get()); },
                                   [binding](const std::optional<T>& value) {
                                     if (value) binding.set(*value);
                                   });
}

// A binding to a published property of a shared model (keeps the model alive).
template <class O, class T> Binding<T> bind(std::shared_ptr<O> object, Published<T> O::*property) {
  return Binding<T>::sharing([object, property] { return ((*object).*property).shared(); },
                             [object, property](const T& value) { ((*object).*property).set(value); });
}

} // namespace ui
