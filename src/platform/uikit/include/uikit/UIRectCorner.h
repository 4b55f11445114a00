#pragma once
// The corners of a rectangle, as a set with UIKit's raw values: combine them
// with `|`; `UIRectCorner{}` is the empty set.

namespace uikit {

struct UIRectCorner {
  unsigned rawValue = 0;

  static const UIRectCorner topLeft, topRight, bottomLeft, bottomRight, allCorners;

  // Whether every corner of `corners` is in the set.
  constexpr bool contains(UIRectCorner corners) const { return (rawValue & corners.rawValue) == corners.rawValue; }
  constexpr bool operator==(const UIRectCorner&) const = default;
};

constexpr UIRectCorner operator|(UIRectCorner a, UIRectCorner b) { return {a.rawValue | b.rawValue}; }

inline constexpr UIRectCorner UIRectCorner::topLeft{1u << 0}, UIRectCorner::topRight{1u << 1},
    UIRectCorner::bottomLeft{1u << 2}, UIRectCorner::bottomRight{1u << 3}, UIRectCorner::allCorners{~0u};

} // namespace uikit
