#pragma once
// Sizes, proposals, alignments and edges of the layout pass. Lengths are in
// points (device-independent pixels); frames are in window coordinates.

#include <QRectF>
#include <QSizeF>

#include <limits>
#include <optional>

namespace ui {

inline constexpr double infinity = std::numeric_limits<double>::infinity();

enum class Axis { horizontal, vertical };

// What a parent offers a child along each axis: a length, `infinity` (as much
// as it likes) or nothing (its ideal size).
struct Proposal {
  std::optional<double> width = std::nullopt;
  std::optional<double> height = std::nullopt;
  static Proposal unspecified() { return {}; }
  std::optional<double> along(Axis axis) const { return axis == Axis::horizontal ? width : height; }
  bool operator==(const Proposal&) const = default;
};

enum class HorizontalAlignment { leading, center, trailing };
enum class VerticalAlignment { top, center, bottom };

struct Alignment {
  HorizontalAlignment horizontal = HorizontalAlignment::center;
  VerticalAlignment vertical = VerticalAlignment::center;
  bool operator==(const Alignment&) const = default;
  static const Alignment center, leading, trailing, top, bottom, topLeading, topTrailing, bottomLeading,
      bottomTrailing;
};

// Places a child of `size` inside `bounds` by `alignment`.
QRectF aligned(QSizeF size, const QRectF& bounds, Alignment alignment);

enum Edge : unsigned { top = 1, leading = 2, bottom = 4, trailing = 8 };

// A set of edges. Built from edges only, so `padding(10)` is never a set.
struct Edges {
  unsigned bits = 0;
  constexpr Edges(Edge edge) : bits(edge) {}
  constexpr explicit Edges(unsigned set) : bits(set) {}
  constexpr bool contains(Edge edge) const { return bits & edge; }
};
constexpr Edges operator|(Edges a, Edges b) { return Edges(a.bits | b.bits); }
constexpr Edges operator|(Edge a, Edge b) { return Edges(unsigned(a) | unsigned(b)); }
inline constexpr Edges allEdges = Edges(top | leading | bottom | trailing);
inline constexpr Edges horizontalEdges = Edges(leading | trailing);
inline constexpr Edges verticalEdges = Edges(top | bottom);

struct EdgeInsets {
  double top = 0, leading = 0, bottom = 0, trailing = 0;
  static EdgeInsets on(Edges edges, double length);
  bool operator==(const EdgeInsets&) const = default;
};

} // namespace ui
