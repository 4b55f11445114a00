#pragma once
// Order-keeping removal of repeats: the first occurrence of each value stays
// where it is. One pass, linear time and space.

#include <functional>
#include <type_traits>
#include <unordered_set>
#include <utility>

// The elements of `items` in the order of their first occurrence, two
// elements counting as repeats when `key` gives equal values for them.
template <class Container, class Key>
Container uniqued(const Container& items, Key key) {
  using KeyValue = std::decay_t<std::invoke_result_t<Key&, const typename Container::value_type&>>;
  std::unordered_set<KeyValue> seen;
  Container kept;
  for (const auto& item : items)
    if (seen.insert(std::invoke(key, item)).second) kept.push_back(item);
  return kept;
}

// The elements of `items` in the order of their first occurrence, without
// repeats.
template <class Container> Container uniqued(const Container& items) {
  return uniqued(items, [](const auto& item) -> const auto& { return item; });
}
