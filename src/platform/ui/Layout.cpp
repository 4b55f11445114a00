// Containers and layout modifiers: stacks, spacers, padding, frames,
// backgrounds and overlays, clipping, offsets, scroll views, grids, geometry
// readers and paged tab views.
#include "Primitives.h"

#include <QHash>
#include <QSet>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

namespace ui {

const Alignment Alignment::center{}, Alignment::leading{HorizontalAlignment::leading},
    Alignment::trailing{HorizontalAlignment::trailing},
    Alignment::top{HorizontalAlignment::center, VerticalAlignment::top},
    Alignment::bottom{HorizontalAlignment::center, VerticalAlignment::bottom},
    Alignment::topLeading{HorizontalAlignment::leading, VerticalAlignment::top},
    Alignment::topTrailing{HorizontalAlignment::trailing, VerticalAlignment::top},
    Alignment::bottomLeading{HorizontalAlignment::leading, VerticalAlignment::bottom},
    Alignment::bottomTrailing{HorizontalAlignment::trailing, VerticalAlignment::bottom};

QRectF aligned(QSizeF size, const QRectF& bounds, Alignment alignment) {
  double x = bounds.left(), y = bounds.top();
  if (alignment.horizontal == HorizontalAlignment::center) x += (bounds.width() - size.width()) / 2;
  if (alignment.horizontal == HorizontalAlignment::trailing) x += bounds.width() - size.width();
  if (alignment.vertical == VerticalAlignment::center) y += (bounds.height() - size.height()) / 2;
  if (alignment.vertical == VerticalAlignment::bottom) y += bounds.height() - size.height();
  return QRectF(QPointF(x, y), size);
}

EdgeInsets EdgeInsets::on(Edges edges, double length) {
  return {edges.contains(Edge::top) ? length : 0, edges.contains(Edge::leading) ? length : 0,
          edges.contains(Edge::bottom) ? length : 0, edges.contains(Edge::trailing) ? length : 0};
}

// --- defaults of Primitive ---------------------------------------------------

std::vector<Element> Primitive::evaluate(Node&, const std::vector<Element>& children) const {
  return children;
}

QSizeF Primitive::sizeThatFits(Node& node, Proposal proposal) const {
  QSizeF size(0, 0);
  for (auto& child : node.children()) size = size.expandedTo(child->sizeThatFits(proposal));
  return size;
}

void Primitive::place(Node& node, const QRectF& frame) const {
  for (auto& child : node.children()) child->place(frame);
}

void Primitive::paint(Node& node, QPainter& painter) const { detail::paintChildren(node, painter); }

bool Primitive::hits(const Node& node, QPointF point) const {
  return paintsContent() && node.frame().contains(point);
}

QRegion Primitive::hitRegion(const Node& node) const {
  return paintsContent() ? QRegion(node.frame().toAlignedRect()) : QRegion();
}

namespace detail {

void paintChildren(Node& node, QPainter& painter) {
  for (Node* child : paintOrder(node)) child->paint(painter);
}

} // namespace detail

namespace {

using namespace detail;

double along(QSizeF size, Axis axis) { return axis == Axis::horizontal ? size.width() : size.height(); }
double across(QSizeF size, Axis axis) { return axis == Axis::horizontal ? size.height() : size.width(); }
Axis other(Axis axis) { return axis == Axis::horizontal ? Axis::vertical : Axis::horizontal; }
Proposal proposal(Axis axis, const std::optional<double>& main, const std::optional<double>& cross) {
  Proposal result;
  (axis == Axis::horizontal ? result.width : result.height) = main;
  (axis == Axis::horizontal ? result.height : result.width) = cross;
  return result;
}
QSizeF sized(Axis axis, double main, double cross) {
  return axis == Axis::horizontal ? QSizeF(main, cross) : QSizeF(cross, main);
}

// The axis of the stack a node is laid out in, looking through wrappers.
std::optional<Axis> enclosingStackAxis(const Node& node) {
  for (const Node* n = node.parent(); n; n = n->parent()) {
    if (auto axis = n->primitive().stackAxis()) return axis;
    bool wrapper = n->primitive().passesThrough() || n->primitive().isGroup();
    if (!wrapper) return {};
  }
  return {};
}

// A spacer, also inside views and identities that pass layout through.
bool isSpacer(const Node& node) {
  const Node* n = &node;
  while (n->primitive().passesThrough() && n->children().size() == 1) n = n->children().front().get();
  return n->primitive().role() == QLatin1String("spacer");
}

// Rows of a lazy container in runs: one child node (built or held back), one
// row a row source made, or `count` rows from `index` on that a row source has
// not made (so a long source costs what its made rows cost).
struct LazyRow {
  Node* node = nullptr;
  Node* source = nullptr;
  int index = 0;
  int count = 1;
  bool isBuilt() const { return node && node->isBuilt(); }
};

std::vector<LazyRow> lazyRuns(const Node& container) {
  std::vector<LazyRow> runs;
  for (Node* entry : container.layoutChildren()) {
    const RowSourcePrimitive* source = lazyRowSource(*entry);
    if (!source) {
      runs.push_back({entry});
      continue;
    }
    const auto& made = entry->local<MadeRows>().indices;
    int next = 0;
    for (size_t j = 0; j < made.size(); ++j) {
      if (made[j] > next) runs.push_back({nullptr, entry, next, made[j] - next});
      runs.push_back({entry->children()[j].get(), entry, made[j]});
      next = made[j] + 1;
    }
    if (source->count() > next) runs.push_back({nullptr, entry, next, source->count() - next});
  }
  return runs;
}

// The same rows one by one.
std::vector<LazyRow> lazyRows(const Node& container) {
  std::vector<LazyRow> rows;
  for (const LazyRow& run : lazyRuns(container))
    for (int i = 0; i < run.count; ++i) rows.push_back({run.node, run.source, run.index + i});
  return rows;
}

// Builds a row held back, or makes a row source's row.
Node& build(LazyRow& row) {
  if (row.node)
    row.node->runtime().buildRow(*row.node);
  else
    row.node = &row.source->runtime().makeRow(*row.source, row.index);
  return *row.node;
}

// Whether a frame meets the visible part; one of no length along an axis
// counts where it lies within it (touching its far edge is outside).
bool inSight(const QRectF& frame, const QRectF& visible) {
  auto meets = [](double start, double end, double from, double to) {
    return start < to && (end > from || (end == start && start >= from));
  };
  return !visible.isEmpty() && meets(frame.left(), frame.right(), visible.left(), visible.right()) &&
         meets(frame.top(), frame.bottom(), visible.top(), visible.bottom());
}

// Rows of a lazy container appear once they come into the visible part, and
// disappear when they leave it. A built row far from sight is placed only
// when something in it changed; it keeps its last frames and counts as out of
// sight (painting, hit testing and queries pass it by), so scrolling places
// only the rows near the visible part.
bool placesRow(const LazyRow& row, bool isNear) { return row.node && (isNear || row.node->needsPlacement()); }
void updateSight(Node& container, const LazyRow& row, bool placed, const QRectF& visible) {
  if (!row.isBuilt()) return;
  if (placed && inSight(row.node->frame(), visible))
    container.runtime().reveal(*row.node);
  else
    container.runtime().conceal(*row.node);
}

// Builds the rows of a lazy container up to and including `last` (all of
// them without one).
void buildRows(Node& container, const Node* last = nullptr) {
  auto rows = lazyRows(container); // every row up to `last` is made
  for (LazyRow& row : rows)
    if (&build(row) == last) return;
}

// The stretch along `axis` that lazy containers build rows in: the visible
// part and half of its length before and after it; nothing where none of it
// is visible.
struct NearRange {
  double start, end;
  bool overlaps(double from, double length) const { return start < end && from < end && from + length > start; }
};
NearRange nearRange(const Node& container, Axis axis) {
  QRectF visible = visibleRect(container);
  if (visible.isEmpty()) return {0, 0};
  double length = along(visible.size(), axis);
  double start = (axis == Axis::horizontal ? visible.left() : visible.top()) - length / 2;
  return {start, start + 2 * length};
}

// Paints the rows of a lazy container that meet the painter's clip (rows of
// groups are placed, groups themselves are not, so rows are culled one by one).
void paintRowsInSight(Node& container, QPainter& painter) {
  if (!painter.hasClipping()) return paintChildren(container, painter);
  QRectF visible = painter.clipBoundingRect().adjusted(-50, -50, 50, 50);
  auto paintIfVisible = [&](Node& row) {
    if (row.isInSight() && row.frame().intersects(visible)) row.paint(painter);
  };
  for (Node* entry : container.layoutChildren()) {
    if (!lazyRowSource(*entry)) {
      paintIfVisible(*entry);
      continue;
    }
    for (auto& row : entry->children()) paintIfVisible(*row);
  }
}

// The length a lazy stack assumes for a row before any row was measured.
constexpr double unmeasuredRowLength = 44;

class StackPrimitive : public Primitive {
public:
  StackPrimitive(Axis axis, Alignment alignment, std::optional<double> spacing, bool lazy)
      : axis_(axis), alignment_(alignment), spacing_(spacing.value_or(8)), lazy_(lazy) {}
  std::optional<Axis> stackAxis() const override { return axis_; }
  bool isLazy() const override { return lazy_; }
  QString role() const override {
    return axis_ == Axis::vertical ? QStringLiteral("vstack") : QStringLiteral("hstack");
  }

  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    if (lazy_) return lazySize(lazyRuns(node), p.along(other(axis_)));
    auto sizes = distribute(node.layoutChildren(), p);
    if (sizes.empty()) return {0, 0};
    double main = spacing_ * double(sizes.size() - 1), cross = 0;
    for (auto& s : sizes) {
      main += along(s, axis_);
      cross = std::max(cross, across(s, axis_));
    }
    return sized(axis_, main, cross);
  }

  void place(Node& node, const QRectF& frame) const override {
    if (lazy_) return placeLazily(node, frame);
    const auto& children = node.layoutChildren();
    auto sizes = distribute(children, {frame.width(), frame.height()});
    double position = axis_ == Axis::horizontal ? frame.left() : frame.top();
    for (size_t i = 0; i < children.size(); ++i) {
      placeChild(*children[i], sizes[i], position, frame);
      position += along(sizes[i], axis_) + spacing_;
    }
  }

  void paint(Node& node, QPainter& painter) const override {
    if (lazy_) return paintRowsInSight(node, painter);
    paintChildren(node, painter);
  }

private:
  void placeChild(Node& child, QSizeF s, double position, const QRectF& frame) const {
    QRectF slot = axis_ == Axis::horizontal ? QRectF(position, frame.top(), s.width(), frame.height())
                                            : QRectF(frame.left(), position, frame.width(), s.height());
    Alignment a = axis_ == Axis::horizontal ? Alignment{HorizontalAlignment::center, alignment_.vertical}
                                            : Alignment{alignment_.horizontal, VerticalAlignment::center};
    child.place(aligned(s, slot, a));
  }

  // Rows of a lazy stack take their ideal length; rows not built yet are
  // assumed as long as the mean of the built ones. Before any row is built,
  // a row is assumed to take the offered breadth, so that a stack inside a
  // clip comes into sight and builds its first rows. One size per run: a row's.
  struct RunSizes {
    std::vector<QSizeF> sizes;
    double estimate;
  };
  RunSizes lazySizes(const std::vector<LazyRow>& runs, std::optional<double> cross) const {
    std::vector<QSizeF> sizes(runs.size());
    double measured = 0;
    size_t built = 0;
    for (size_t i = 0; i < runs.size(); ++i)
      if (runs[i].isBuilt()) {
        sizes[i] = runs[i].node->sizeThatFits(proposal(axis_, std::nullopt, cross));
        measured += along(sizes[i], axis_);
        ++built;
      }
    double estimate = built ? measured / double(built) : unmeasuredRowLength;
    double breadth = built || !cross || std::isinf(*cross) ? 0 : *cross;
    for (size_t i = 0; i < runs.size(); ++i)
      if (!runs[i].isBuilt()) sizes[i] = sized(axis_, estimate, breadth);
    return {std::move(sizes), estimate};
  }
  QSizeF lazySize(const std::vector<LazyRow>& runs, std::optional<double> cross) const {
    auto [sizes, estimate] = lazySizes(runs, cross);
    double main = 0, widest = 0;
    long rows = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
      main += along(sizes[i], axis_) * runs[i].count;
      widest = std::max(widest, across(sizes[i], axis_));
      rows += runs[i].count;
    }
    if (rows == 0) return {0, 0};
    return sized(axis_, main + spacing_ * double(rows - 1), widest);
  }

  // Builds the rows that come within half a viewport of the visible part,
  // then places the rows near it and those that changed (those not built at
  // their assumed length); rows not made are skipped over by arithmetic.
  void placeLazily(Node& node, const QRectF& frame) const {
    auto runs = lazyRuns(node);
    double cross = across(frame.size(), axis_);
    auto [sizes, estimate] = lazySizes(runs, cross);
    NearRange near = nearRange(node, axis_);
    QRectF visible = visibleRect(node);
    double position = axis_ == Axis::horizontal ? frame.left() : frame.top();
    auto placeRow = [&](LazyRow& row, QSizeF size) {
      bool isNear = near.overlaps(position, along(size, axis_));
      if (!row.isBuilt() && isNear) size = build(row).sizeThatFits(proposal(axis_, std::nullopt, cross));
      bool placed = placesRow(row, isNear);
      if (placed) placeChild(*row.node, size, position, frame);
      updateSight(node, row, placed, visible);
      position += along(size, axis_) + spacing_;
    };
    const double step = estimate + spacing_;
    for (size_t i = 0; i < runs.size(); ++i) {
      LazyRow& run = runs[i];
      if (run.node) {
        placeRow(run, sizes[i]);
        continue;
      }
      // The rows before the near range, those in it (made and placed one by
      // one), and those after it.
      int skipped = std::clamp(int(std::floor((near.start - estimate - position) / step)), 0, run.count);
      if (near.start >= near.end) skipped = run.count;
      position += skipped * step;
      int index = run.index + skipped, end = run.index + run.count;
      for (; index < end && position < near.end; ++index) {
        LazyRow row{nullptr, run.source, index};
        placeRow(row, sizes[i]);
      }
      position += (end - index) * step;
    }
  }

  // Children that stop at their ideal length (texts, symbols, fixed frames)
  // are offered space first, then those that grow beyond it, then spacers
  // (whose least lengths are kept for them); within each, the least flexible
  // first, each an even share of what is left. No child is offered less than
  // its least length (a text's widest word): a text beside a spacer takes the
  // room it needs, and a stack too narrow for its words runs over its frame
  // rather than break one.
  std::vector<QSizeF> distribute(const std::vector<Node*>& children, Proposal p) const {
    std::vector<QSizeF> sizes(children.size());
    auto main = p.along(axis_);
    auto cross = p.along(other(axis_));
    if (!main || std::isinf(*main)) {
      for (size_t i = 0; i < children.size(); ++i)
        sizes[i] = children[i]->sizeThatFits(proposal(axis_, main, cross));
      return sizes;
    }
    // A stack placed at exactly its ideal length (its parent offered no
    // length, or more than it takes) gives each child its ideal length, as
    // measuring did; sharing that length out again could squeeze a text that
    // comes late in the order below its ideal width and wrap it.
    double idealLength = spacing_ * double(children.size() - 1);
    for (size_t i = 0; i < children.size(); ++i) {
      sizes[i] = children[i]->sizeThatFits(proposal(axis_, std::nullopt, cross));
      idealLength += along(sizes[i], axis_);
    }
    if (std::abs(idealLength - *main) < 0.5) return sizes;
    enum Group { stopsAtIdeal, grows, spacers };
    std::vector<double> least(children.size()), flexibility(children.size());
    std::vector<Group> group(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
      least[i] = along(children[i]->leastSize(proposal(axis_, 0.0, cross)), axis_);
      double largest = along(children[i]->sizeThatFits(proposal(axis_, infinity, cross)), axis_);
      flexibility[i] = largest - least[i];
      // Some views answer an unbounded offer with their ideal length yet take
      // a bounded one whole (a spacer deep inside): the stack's own length
      // tells those apart.
      const double ideal = along(sizes[i], axis_);
      const bool stops = largest <= ideal + 0.5 &&
                         along(children[i]->sizeThatFits(proposal(axis_, *main, cross)), axis_) <= ideal + 0.5;
      group[i] = isSpacer(*children[i]) ? spacers : stops ? stopsAtIdeal : grows;
    }
    std::vector<size_t> order(children.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      if (group[a] != group[b]) return group[a] < group[b];
      return flexibility[a] < flexibility[b];
    });
    double remaining = *main - spacing_ * double(children.size() - 1);
    // The spacers' least lengths are kept for them until their turn.
    double reserved = 0;
    for (size_t i = 0; i < children.size(); ++i)
      if (group[i] == spacers) reserved += least[i];
    for (size_t k = 0; k < order.size();) {
      // One group: its members share evenly what is left.
      size_t end = k;
      while (end < order.size() && group[order[end]] == group[order[k]]) ++end;
      if (group[order[k]] == spacers) reserved = 0;
      for (size_t left = end - k; k < end; ++k, --left) {
        const size_t i = order[k];
        const double share = (remaining - reserved) / double(left);
        sizes[i] = children[i]->sizeThatFits(proposal(axis_, std::max(least[i], share), cross));
        remaining -= along(sizes[i], axis_);
      }
    }
    return sizes;
  }

  Axis axis_;
  Alignment alignment_;
  double spacing_;
  bool lazy_;
};

// The slot a conditional holds among its siblings, shown or not. Its branch
// is keyed inside it, so a branch never takes a sibling's node; it lays out
// as its branch, and joins its container's layout as a group does.
class ConditionalPrimitive final : public Primitive {
public:
  bool isGroup() const override { return true; }
  bool passesThrough() const override { return true; }
};

class ZStackPrimitive final : public Primitive {
public:
  explicit ZStackPrimitive(Alignment alignment) : alignment_(alignment) {}
  QString role() const override { return QStringLiteral("zstack"); }
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    QSizeF size(0, 0);
    for (Node* child : node.layoutChildren()) size = size.expandedTo(child->sizeThatFits(p));
    return size;
  }
  void place(Node& node, const QRectF& frame) const override {
    for (Node* child : node.layoutChildren())
      child->place(aligned(child->sizeThatFits({frame.width(), frame.height()}), frame, alignment_));
  }

private:
  Alignment alignment_;
};

class SpacerPrimitive final : public Primitive {
public:
  explicit SpacerPrimitive(std::optional<double> minLength) : minLength_(minLength.value_or(8)) {}
  QString role() const override { return QStringLiteral("spacer"); }
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    auto axis = enclosingStackAxis(node);
    auto length = [&](std::optional<double> offered) {
      return std::max(minLength_, offered.value_or(minLength_));
    };
    if (!axis) return {length(p.width), length(p.height)};
    return sized(*axis, length(p.along(*axis)), 0);
  }

private:
  double minLength_;
};

class DividerPrimitive final : public Primitive {
public:
  QString role() const override { return QStringLiteral("divider"); }
  bool paintsContent() const override { return true; }
  QSizeF sizeThatFits(Node& node, Proposal p) const override;
  void paint(Node& node, QPainter& painter) const override {
    painter.fillRect(node.frame(), Color::separator.value);
  }
};

class PaddingPrimitive final : public Primitive {
public:
  explicit PaddingPrimitive(EdgeInsets insets) : insets_(insets) {}
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    double h = insets_.leading + insets_.trailing, v = insets_.top + insets_.bottom;
    auto shrink = [](std::optional<double> offered, double by) -> std::optional<double> {
      if (!offered) return {};
      return std::max(0.0, *offered - by);
    };
    QSizeF child = node.children().front()->sizeThatFits({shrink(p.width, h), shrink(p.height, v)});
    return {std::max(0.0, child.width() + h), std::max(0.0, child.height() + v)};
  }
  void place(Node& node, const QRectF& frame) const override {
    node.children().front()->place(
        frame.adjusted(insets_.leading, insets_.top, -insets_.trailing, -insets_.bottom));
  }

private:
  EdgeInsets insets_;
};

class FixedFramePrimitive final : public Primitive {
public:
  explicit FixedFramePrimitive(FixedFrame frame) : frame_(frame) {}
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    Proposal inner{frame_.width ? frame_.width : p.width, frame_.height ? frame_.height : p.height};
    if (frame_.width && frame_.height) return {*frame_.width, *frame_.height};
    QSizeF child = node.children().front()->sizeThatFits(inner);
    return {frame_.width.value_or(child.width()), frame_.height.value_or(child.height())};
  }
  void place(Node& node, const QRectF& frame) const override {
    Node& child = *node.children().front();
    child.place(aligned(child.sizeThatFits({frame.width(), frame.height()}), frame, frame_.alignment));
  }

private:
  FixedFrame frame_;
};

class FlexibleFramePrimitive final : public Primitive {
public:
  explicit FlexibleFramePrimitive(FlexibleFrame frame) : frame_(frame) {}
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    QSizeF child = node.children().front()->sizeThatFits(childProposal(p));
    return {resolve(p.width, child.width(), frame_.minWidth, frame_.idealWidth, frame_.maxWidth),
            resolve(p.height, child.height(), frame_.minHeight, frame_.idealHeight, frame_.maxHeight)};
  }
  void place(Node& node, const QRectF& frame) const override {
    Node& child = *node.children().front();
    child.place(
        aligned(child.sizeThatFits(childProposal({frame.width(), frame.height()})), frame, frame_.alignment));
  }

private:
  static std::optional<double> clampOffer(std::optional<double> p, std::optional<double> ideal,
                                          std::optional<double> min, std::optional<double> max) {
    if (!p) return ideal;
    double r = *p;
    if (max) r = std::min(r, *max);
    if (min) r = std::max(r, *min);
    return r;
  }
  Proposal childProposal(Proposal p) const {
    return {clampOffer(p.width, frame_.idealWidth, frame_.minWidth, frame_.maxWidth),
            clampOffer(p.height, frame_.idealHeight, frame_.minHeight, frame_.maxHeight)};
  }
  // With proposal p and child size c: r = max(min, min(c, p)), then
  // r = min(max, max(r, p)); a bound left out leaves that step out.
  static double resolve(std::optional<double> p, double c, std::optional<double> min,
                        std::optional<double> ideal, std::optional<double> max) {
    if (!p) {
      double r = ideal.value_or(c);
      if (max) r = std::min(r, *max);
      if (min) r = std::max(r, *min);
      return r;
    }
    double r = c;
    if (min) r = std::max(*min, std::min(c, *p));
    if (max) r = std::min(*max, std::max(r, *p));
    return r;
  }
  FlexibleFrame frame_;
};

// The axis of the stack a divider lies in, also through the padding and
// frames around it: a divider padded or framed in a row is still a vertical rule.
std::optional<Axis> dividerStackAxis(const Node& node) {
  for (const Node* n = node.parent(); n; n = n->parent()) {
    if (auto axis = n->primitive().stackAxis()) return axis;
    const Primitive& primitive = n->primitive();
    const bool modifier = dynamic_cast<const PaddingPrimitive*>(&primitive) ||
                          dynamic_cast<const FixedFramePrimitive*>(&primitive) ||
                          dynamic_cast<const FlexibleFramePrimitive*>(&primitive);
    if (!modifier && !primitive.passesThrough() && !primitive.isGroup()) return {};
  }
  return {};
}

QSizeF DividerPrimitive::sizeThatFits(Node& node, Proposal p) const {
  if (dividerStackAxis(node) == Axis::horizontal) return {1, p.height.value_or(1)};
  return {std::isinf(p.width.value_or(0)) ? 1 : p.width.value_or(1), 1};
}

class FixedSizePrimitive final : public Primitive {
public:
  FixedSizePrimitive(bool horizontal, bool vertical) : horizontal_(horizontal), vertical_(vertical) {}
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    return node.children().front()->sizeThatFits(inner(p));
  }
  void place(Node& node, const QRectF& frame) const override {
    Node& child = *node.children().front();
    child.place(aligned(child.sizeThatFits(inner({frame.width(), frame.height()})), frame, {}));
  }

private:
  Proposal inner(Proposal p) const {
    return {horizontal_ ? std::nullopt : p.width, vertical_ ? std::nullopt : p.height};
  }
  bool horizontal_, vertical_;
};

class OffsetPrimitive final : public PassThrough {
public:
  OffsetPrimitive(double x, double y) : x_(x), y_(y) {}
  void place(Node& node, const QRectF& frame) const override {
    node.children().front()->place(frame.translated(x_, y_));
  }

private:
  double x_, y_;
};

class ZIndexPrimitive final : public PassThrough {
public:
  explicit ZIndexPrimitive(double value) : value_(value) {}
  double zIndex() const override { return value_; }

private:
  double value_;
};

// Scales the child's natural shape, or a width-to-height ratio given for it,
// to fit or fill the proposal.
class AspectRatioPrimitive final : public Primitive {
public:
  AspectRatioPrimitive(std::optional<double> ratio, ContentMode mode) : ratio_(ratio), mode_(mode) {}
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    QSizeF natural = node.children().front()->sizeThatFits({});
    if (ratio_ && *ratio_ > 0) {
      if (!p.width && !p.height) return {natural.width(), natural.width() / *ratio_};
      natural = QSizeF(*ratio_, 1);
    }
    if (natural.isEmpty()) return natural;
    double sx = p.width ? *p.width / natural.width() : -1, sy = p.height ? *p.height / natural.height() : -1;
    double scale = 1;
    if (sx >= 0 && sy >= 0 && !std::isinf(sx) && !std::isinf(sy))
      scale = mode_ == ContentMode::fit ? std::min(sx, sy) : std::max(sx, sy);
    else if (sx >= 0 && !std::isinf(sx))
      scale = sx;
    else if (sy >= 0 && !std::isinf(sy))
      scale = sy;
    return natural * scale;
  }
  void place(Node& node, const QRectF& frame) const override {
    Node& child = *node.children().front();
    QSizeF size = sizeThatFits(node, {frame.width(), frame.height()});
    child.sizeThatFits({size.width(), size.height()});
    child.place(aligned(size, frame, {}));
  }

private:
  std::optional<double> ratio_;
  ContentMode mode_;
};

// children: content, then the decoration.
class DecorationPrimitive final : public Primitive {
public:
  DecorationPrimitive(bool behind, Alignment alignment) : behind_(behind), alignment_(alignment) {}
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    return node.children().front()->sizeThatFits(p);
  }
  void place(Node& node, const QRectF& frame) const override {
    node.children()[0]->place(frame);
    Node& decoration = *node.children()[1];
    decoration.place(aligned(decoration.sizeThatFits({frame.width(), frame.height()}), frame, alignment_));
  }
  bool behind() const { return behind_; }

private:
  bool behind_;
  Alignment alignment_;
};

class ClipPrimitive final : public ClippingPrimitive {
public:
  explicit ClipPrimitive(Shape shape) : shape_(shape) {}
  void paint(Node& node, QPainter& painter) const override {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape_.path(node.frame()), Qt::IntersectClip);
    paintChildren(node, painter);
    painter.restore();
  }

private:
  Shape shape_;
};

class OpacityPrimitive final : public PassThrough {
public:
  explicit OpacityPrimitive(double value) : value_(value) {}
  bool isClear() const { return value_ <= 0; }
  void paint(Node& node, QPainter& painter) const override {
    double previous = painter.opacity();
    painter.setOpacity(previous * value_);
    paintChildren(node, painter);
    painter.setOpacity(previous);
  }

private:
  double value_;
};

class ScaleEffectPrimitive final : public PassThrough {
public:
  ScaleEffectPrimitive(double x, double y, Alignment anchor) : x_(x), y_(y), anchor_(anchor) {}
  void paint(Node& node, QPainter& painter) const override {
    painter.save();
    painter.setTransform(transform(node), true);
    paintChildren(node, painter);
    painter.restore();
  }
  QPointF contentPoint(const Node& node, QPointF point) const override {
    bool invertible = false;
    QTransform inverse = transform(node).inverted(&invertible);
    return invertible ? inverse.map(point) : QPointF(infinity, infinity); // scaled to nothing
  }

private:
  // Scales about the anchor point of the frame.
  QTransform transform(const Node& node) const {
    QPointF anchor = aligned({0, 0}, node.frame(), anchor_).topLeft();
    return QTransform::fromTranslate(anchor.x(), anchor.y())
        .scale(x_, y_)
        .translate(-anchor.x(), -anchor.y());
  }
  double x_, y_;
  Alignment anchor_;
};

class ShadowPrimitive final : public PassThrough {
public:
  ShadowPrimitive(Color color, double radius, double x, double y)
      : color_(color), radius_(radius), x_(x), y_(y) {}
  void paint(Node& node, QPainter& painter) const override {
    // A soft halo of a few widening translucent rounded rectangles.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int steps = 4;
    for (int i = steps; i >= 1; --i) {
      QColor c = color_.value;
      c.setAlphaF(c.alphaF() / (steps + 1));
      double grow = radius_ * i / steps;
      painter.setBrush(c);
      painter.drawRoundedRect(
          node.frame().translated(x_, y_).adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), grow, grow);
    }
    painter.restore();
    paintChildren(node, painter);
  }

private:
  Color color_;
  double radius_, x_, y_;
};

struct ScrollOffset : NodeLocal {
  QPointF offset;
  QSizeF content;
  // A view to bring into sight in the next layout, once its frame is known.
  std::weak_ptr<NodeToken> target;
  UnitPoint anchor = UnitPoint::top;
};

// A scroll view offers its content an unbounded length along its axis; one
// that `offersItsLength` offers its own length, so content that fits lays
// out as it would without it and only content taller than that scrolls.
class ScrollViewPrimitive final : public ClippingPrimitive {
public:
  ScrollViewPrimitive(Axis axis, bool offersItsLength) : axis_(axis), offersItsLength_(offersItsLength) {}
  QString role() const override { return QStringLiteral("scrollView"); }
  Axis axis() const { return axis_; }
  // Along its axis it takes any length offered, an unbounded one too, so a
  // stack counts it among its most flexible children whatever its content.
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    QSizeF content = node.children().front()->sizeThatFits(
        proposal(axis_, offersItsLength_ ? p.along(axis_) : std::nullopt, p.along(other(axis_))));
    auto main = p.along(axis_);
    auto cross = p.along(other(axis_));
    return sized(axis_, main ? *main : along(content, axis_),
                 cross && !std::isinf(*cross) ? *cross : across(content, axis_));
  }
  void place(Node& node, const QRectF& frame) const override {
    auto& scroll = node.local<ScrollOffset>();
    placeContent(node, frame);
    auto target = scroll.target.lock();
    scroll.target.reset();
    if (!target || !target->node) return;
    const QRectF& content = node.children().front()->frame();
    const QRectF& shown = target->node->frame();
    double start = axis_ == Axis::vertical ? shown.top() - content.top() : shown.left() - content.left();
    double slack = along(frame.size(), axis_) - along(shown.size(), axis_);
    double offset = scroll.anchor == UnitPoint::top      ? start
                    : scroll.anchor == UnitPoint::center ? start - slack / 2
                                                         : start - slack;
    scroll.offset = axis_ == Axis::vertical ? QPointF(0, offset) : QPointF(offset, 0);
    placeContent(node, frame);
  }
  void paint(Node& node, QPainter& painter) const override {
    painter.save();
    painter.setClipRect(node.frame(), Qt::IntersectClip);
    paintChildren(node, painter);
    painter.restore();
  }

private:
  // Places the content at the kept offset, clamped to the content's extent.
  void placeContent(Node& node, const QRectF& frame) const {
    auto& scroll = node.local<ScrollOffset>();
    Node& content = *node.children().front();
    const std::optional<double> length =
        offersItsLength_ ? std::optional<double>(along(frame.size(), axis_)) : std::nullopt;
    QSizeF size = content.sizeThatFits(proposal(axis_, length, across(frame.size(), axis_)));
    scroll.content = size;
    double limit = std::max(0.0, along(size, axis_) - along(frame.size(), axis_));
    double offset = std::clamp(axis_ == Axis::horizontal ? scroll.offset.x() : scroll.offset.y(), 0.0, limit);
    scroll.offset = axis_ == Axis::horizontal ? QPointF(offset, 0) : QPointF(0, offset);
    QRectF bounds = axis_ == Axis::horizontal
                        ? QRectF(frame.left() - offset, frame.top(), size.width(), frame.height())
                        : QRectF(frame.left(), frame.top() - offset, frame.width(), size.height());
    content.place(aligned(size, bounds, axis_ == Axis::horizontal ? Alignment::leading : Alignment::top));
  }

  Axis axis_;
  bool offersItsLength_;
};

class ScrollViewReaderPrimitive final : public PassThrough {
public:
  explicit ScrollViewReaderPrimitive(std::function<Element(ScrollViewProxy)> content)
      : content_(std::move(content)) {}
  std::vector<Element> evaluate(Node& node, const std::vector<Element>&) const override {
    return {content_(ScrollViewProxy(node.weak()))};
  }

private:
  std::function<Element(ScrollViewProxy)> content_;
};

class GridPrimitive final : public Primitive {
public:
  GridPrimitive(std::vector<GridItem> columns, double spacing)
      : columns_(std::move(columns)), spacing_(spacing) {}
  QString role() const override { return QStringLiteral("grid"); }
  bool isLazy() const override { return true; }
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    auto cells = lazyRows(node);
    auto widths = columnWidths(p.width);
    double total = std::accumulate(widths.begin(), widths.end(), 0.0) + spacing_ * double(widths.size() - 1);
    auto heights = rowHeights(cells, widths);
    double spacings = heights.empty() ? 0 : spacing_ * double(heights.size() - 1);
    return {total, std::accumulate(heights.begin(), heights.end(), spacings)};
  }
  // Builds the rows of cells that come within half a viewport of the visible
  // part, then places every cell (those not built in their assumed slot).
  void place(Node& node, const QRectF& frame) const override {
    auto cells = lazyRows(node);
    auto widths = columnWidths(frame.width());
    auto heights = rowHeights(cells, widths);
    NearRange near = nearRange(node, Axis::vertical);
    QRectF visible = visibleRect(node);
    double y = frame.top();
    for (size_t row = 0; row < heights.size(); ++row) {
      auto [first, last] = cellsOfRow(cells, widths, row);
      // A row partly built (scrollTo builds up to its target) is completed,
      // so that its height is final before a scroll view aligns the target.
      bool built = std::all_of(first, last, [](const LazyRow& cell) { return cell.isBuilt(); });
      bool partly = std::any_of(first, last, [](const LazyRow& cell) { return cell.isBuilt(); });
      if (!built && (partly || near.overlaps(y, heights[row]))) {
        std::for_each(first, last, [](LazyRow& cell) { build(cell); });
        heights[row] = measuredHeight(cells, widths, row).value_or(0);
      }
      bool isNear = near.overlaps(y, heights[row]);
      double x = frame.left();
      for (auto cell = first; cell != last; ++cell) {
        double width = widths[size_t(cell - first)];
        QRectF slot(x, y, width, heights[row]);
        bool placed = placesRow(*cell, isNear);
        if (placed && cell->isBuilt())
          cell->node->place(aligned(cell->node->sizeThatFits({width, std::nullopt}), slot, {}));
        else if (placed)
          cell->node->place(slot);
        updateSight(node, *cell, placed, visible);
        x += width + spacing_;
      }
      y += heights[row] + spacing_;
    }
  }
  void paint(Node& node, QPainter& painter) const override { paintRowsInSight(node, painter); }

private:
  std::vector<double> columnWidths(std::optional<double> offered) const {
    double width = offered && !std::isinf(*offered) ? *offered : 0;
    std::vector<double> result;
    double fixed = 0;
    int flexible = 0;
    for (auto& c : columns_) {
      if (c.kind == GridItem::Kind::fixed)
        fixed += c.size;
      else
        ++flexible;
    }
    double rest = std::max(0.0, width - fixed - spacing_ * double(columns_.size() - 1));
    for (auto& c : columns_) {
      if (c.kind == GridItem::Kind::fixed) {
        result.push_back(c.size);
      } else if (c.kind == GridItem::Kind::adaptive) {
        int count = std::max(1, int((rest + spacing_) / (c.size + spacing_)));
        double each = (rest - spacing_ * (count - 1)) / count;
        for (int i = 0; i < count; ++i) result.push_back(std::clamp(each, c.minimum, c.maximum));
      } else {
        result.push_back(std::clamp(rest / flexible, c.minimum, c.maximum));
      }
    }
    return result;
  }
  using CellRange = std::pair<std::vector<LazyRow>::iterator, std::vector<LazyRow>::iterator>;
  static CellRange cellsOfRow(std::vector<LazyRow>& cells, const std::vector<double>& widths, size_t row) {
    size_t perRow = std::max<size_t>(1, widths.size());
    size_t start = std::min(cells.size(), row * perRow);
    return {cells.begin() + ptrdiff_t(start),
            cells.begin() + ptrdiff_t(std::min(cells.size(), start + perRow))};
  }
  // The height of a row's tallest built cell; none for a row not built yet.
  static std::optional<double> measuredHeight(std::vector<LazyRow>& cells, const std::vector<double>& widths,
                                              size_t row) {
    auto [first, last] = cellsOfRow(cells, widths, row);
    std::optional<double> height;
    for (auto cell = first; cell != last; ++cell)
      if (cell->isBuilt())
        height = std::max(height.value_or(0),
                          cell->node->sizeThatFits({widths[size_t(cell - first)], std::nullopt}).height());
    return height;
  }
  // Rows take the height of their tallest cell; rows not built yet are
  // assumed as high as the mean of the built ones.
  static std::vector<double> rowHeights(std::vector<LazyRow>& cells, const std::vector<double>& widths) {
    size_t perRow = std::max<size_t>(1, widths.size());
    std::vector<std::optional<double>> measured((cells.size() + perRow - 1) / perRow);
    double sum = 0;
    size_t built = 0;
    for (size_t row = 0; row < measured.size(); ++row)
      if ((measured[row] = measuredHeight(cells, widths, row))) {
        sum += *measured[row];
        ++built;
      }
    double estimate = built ? sum / double(built) : unmeasuredRowLength;
    std::vector<double> heights;
    heights.reserve(measured.size());
    for (auto& height : measured) heights.push_back(height.value_or(estimate));
    return heights;
  }
  std::vector<GridItem> columns_;
  double spacing_;
};

struct GeometrySize : NodeLocal {
  QSizeF size;
  std::shared_ptr<Dependency> readers = std::make_shared<Dependency>();
};

class GeometryReaderPrimitive final : public Primitive {
public:
  explicit GeometryReaderPrimitive(std::function<Element(GeometryProxy)> content)
      : content_(std::move(content)) {}
  std::vector<Element> evaluate(Node& node, const std::vector<Element>&) const override {
    const auto& geometry = node.local<GeometrySize>();
    return {content_(GeometryProxy(geometry.size, geometry.readers))};
  }
  QSizeF sizeThatFits(Node&, Proposal p) const override { return offeredSize(p, {10, 10}); }
  void place(Node& node, const QRectF& frame) const override {
    auto& geometry = node.local<GeometrySize>();
    if (geometry.size != frame.size()) {
      geometry.size = frame.size();
      geometry.readers->changed();
    }
    Node& child = *node.children().front();
    child.place(aligned(child.sizeThatFits({frame.width(), frame.height()}), frame, Alignment::topLeading));
  }

private:
  std::function<Element(GeometryProxy)> content_;
};

struct TabSelection : NodeLocal {
  int selected = 0;
};

class TabViewPrimitive final : public ClippingPrimitive {
public:
  TabViewPrimitive(Binding<int> selection) : selection_(std::move(selection)) {}
  QString role() const override { return QStringLiteral("tabView"); }
  std::vector<Element> evaluate(Node& node, const std::vector<Element>& pages) const override {
    node.local<TabSelection>().selected = selection_.get();
    node.invalidateLayout();
    return pages;
  }
  QSizeF sizeThatFits(Node& node, Proposal p) const override {
    QSizeF largest = Primitive::sizeThatFits(node, p);
    return {p.width && !std::isinf(*p.width) ? *p.width : largest.width(),
            p.height && !std::isinf(*p.height) ? *p.height : largest.height()};
  }
  void place(Node& node, const QRectF& frame) const override {
    int selected = node.local<TabSelection>().selected;
    for (size_t i = 0; i < node.children().size(); ++i)
      node.children()[i]->place(frame.translated((double(i) - selected) * frame.width(), 0));
  }
  void paint(Node& node, QPainter& painter) const override {
    painter.save();
    painter.setClipRect(node.frame(), Qt::IntersectClip);
    paintChildren(node, painter);
    painter.restore();
  }
  Node* selectedPage(const Node& node) const {
    int selected = const_cast<Node&>(node).local<TabSelection>().selected;
    if (selected < 0 || size_t(selected) >= node.children().size()) return nullptr;
    return node.children()[size_t(selected)].get();
  }

private:
  Binding<int> selection_;
};

class ShapePrimitive final : public Primitive {
public:
  explicit ShapePrimitive(Shape shape) : shape_(shape) {}
  QString role() const override { return QStringLiteral("shape"); }
  bool paintsContent() const override { return true; }
  const Shape& shape() const { return shape_; }
  QSizeF sizeThatFits(Node&, Proposal p) const override { return offeredSize(p, {10, 10}); }
  void paint(Node& node, QPainter& painter) const override {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape_.path(node.frame()), foreground(node));
    painter.restore();
  }

private:
  Shape shape_;
};

class StrokedShapePrimitive final : public Primitive {
public:
  StrokedShapePrimitive(Shape shape, Color color, double width)
      : shape_(shape), color_(color), width_(width) {}
  bool paintsContent() const override { return true; }
  QSizeF sizeThatFits(Node&, Proposal p) const override { return offeredSize(p, {10, 10}); }
  void paint(Node& node, QPainter& painter) const override {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color_.value, width_));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line(node));
    painter.restore();
  }
  // Only the line takes hits, so an outline drawn over a control (a field's
  // border) leaves the clicks inside it to the control.
  bool hits(const Node& node, QPointF point) const override {
    QPainterPathStroker stroker;
    stroker.setWidth(width_);
    return stroker.createStroke(line(node)).contains(point);
  }
  // The band of the line's width along the frame's edges.
  QRegion hitRegion(const Node& node) const override {
    const QRectF frame = node.frame();
    const QRect inside = frame.adjusted(width_, width_, -width_, -width_).toAlignedRect().adjusted(1, 1, -1, -1);
    return QRegion(frame.toAlignedRect()).subtracted(inside.isValid() ? QRegion(inside) : QRegion());
  }

private:
  QPainterPath line(const Node& node) const {
    const double inset = width_ / 2;
    return shape_.path(node.frame().adjusted(inset, inset, -inset, -inset));
  }
  Shape shape_;
  Color color_;
  double width_;
};

class ColorPrimitive final : public Primitive {
public:
  explicit ColorPrimitive(Color color) : color_(color) {}
  QString role() const override { return QStringLiteral("color"); }
  bool paintsContent() const override { return color_.value.alpha() > 0; }
  QSizeF sizeThatFits(Node&, Proposal p) const override { return offeredSize(p, {10, 10}); }
  void paint(Node& node, QPainter& painter) const override { painter.fillRect(node.frame(), color_.value); }
  const Color& color() const { return color_; }

private:
  Color color_;
};

const std::shared_ptr<const Primitive>& emptyPrimitive() {
  static const std::shared_ptr<const Primitive> empty = std::make_shared<EmptyPrimitive>();
  return empty;
}

Element stack(Axis axis, Alignment alignment, std::optional<double> spacing, bool lazy,
              std::vector<Element> children) {
  return Element(std::make_shared<StackPrimitive>(axis, alignment, spacing, lazy), std::move(children));
}

} // namespace

namespace detail {

std::vector<Node*> paintOrder(const Node& node) {
  if (auto* tabs = dynamic_cast<const TabViewPrimitive*>(&node.primitive())) {
    if (Node* page = tabs->selectedPage(node)) return {page};
    return {};
  }
  std::vector<Node*> order;
  order.reserve(node.children().size());
  bool layered = false;
  for (auto& child : node.children()) {
    order.push_back(child.get());
    layered = layered || child->primitive().zIndex() != 0;
  }
  if (auto* decoration = dynamic_cast<const DecorationPrimitive*>(&node.primitive());
      decoration && decoration->behind() && order.size() == 2)
    std::swap(order[0], order[1]);
  if (layered)
    std::stable_sort(order.begin(), order.end(),
                     [](Node* a, Node* b) { return a->primitive().zIndex() < b->primitive().zIndex(); });
  return order;
}

bool isScrollView(const Node& node) { return dynamic_cast<const ScrollViewPrimitive*>(&node.primitive()); }

std::optional<Axis> scrollAxis(const Node& node) {
  if (auto* scrollView = dynamic_cast<const ScrollViewPrimitive*>(&node.primitive())) return scrollView->axis();
  return std::nullopt;
}

void scrollBy(Node& scrollView, QPointF delta) {
  auto& scroll = scrollView.local<ScrollOffset>();
  scroll.offset += delta;
  scrollView.invalidateLayout();
}

// Builds the lazy rows up to the target, so that everything before it has
// its real size, and lets each enclosing scroll view find its offset in the
// next layout.
void scrollIntoView(Node& target, UnitPoint anchor) {
  for (Node* row = &target; row->parent(); row = row->parent()) {
    Node* container = row->parent();
    while (container->primitive().isGroup() && container->parent()) container = container->parent();
    if (container->primitive().isLazy() && !row->primitive().isGroup()) buildRows(*container, row);
  }
  for (Node* n = target.parent(); n; n = n->parent()) {
    if (!isScrollView(*n)) continue;
    auto& scroll = n->local<ScrollOffset>();
    scroll.target = target.weak();
    scroll.anchor = anchor;
    n->invalidateLayout();
  }
  target.runtime().setNeedsLayout();
}

// Inside a lazy container, repeated keys are looked for among every row
// when the count changes or the made rows moved, else among the rows made
// (the others' keys are not asked for at every evaluation, which would cost
// a pass over every row).
std::vector<Element> RowSourcePrimitive::evaluate(Node& node, const std::vector<Element>&) const {
  auto& made = node.local<MadeRows>();
  const Node* container = node.parent();
  while (container && container->primitive().isGroup()) container = container->parent();
  made.lazy = container && container->primitive().isLazy();
  std::vector<int> kept;
  if (!made.lazy) {
    kept.resize(size_t(count_));
    std::iota(kept.begin(), kept.end(), 0);
  } else {
    // The rows made so far stay made, at the index their key has now.
    const auto& rows = node.children();
    bool unmoved = true;
    for (size_t j = 0; j < made.indices.size() && unmoved; ++j)
      unmoved = made.indices[j] < count_ && key_(made.indices[j]) == rows[j]->key();
    if (unmoved && made.checkedCount == count_) {
      reportRepeatedKeys(node);
    } else {
      reportRepeatsAmongEveryKey(node);
      made.checkedCount = count_;
    }
    kept = unmoved ? made.indices : indicesOfMadeRows(node);
  }
  made.indices = kept;
  std::vector<Element> elements;
  elements.reserve(kept.size());
  for (int i : kept) elements.push_back(row(i));
  return elements;
}

// An open-addressing table of the indices of first occurrences, probed by
// key hash: a key's text is asked for only when two hashes are equal.
void RowSourcePrimitive::reportRepeatsAmongEveryKey(Node& node) const {
  if (count_ < 2) return;
  const size_t tableSize = std::bit_ceil(size_t(count_) * 2);
  const size_t mask = tableSize - 1;
  std::vector<int> firstAt(tableSize, -1);
  std::vector<size_t> keyHashes(static_cast<size_t>(count_));
  for (int i = 0; i < count_; ++i) {
    const size_t hash = keyHashes[size_t(i)] = keyHash_(i);
    size_t slot = qHash(hash) & mask;
    std::optional<QString> key;
    bool repeated = false;
    for (; firstAt[slot] >= 0 && !repeated; slot = (slot + 1) & mask) {
      const int earlier = firstAt[slot];
      if (keyHashes[size_t(earlier)] != hash) continue;
      if (!key) key = key_(i);
      repeated = key_(earlier) == *key;
    }
    if (repeated) node.runtime().reportDuplicateIdentity(node, *key);
    else firstAt[slot] = i;
  }
}

std::vector<int> RowSourcePrimitive::indicesOfMadeRows(const Node& node) const {
  QSet<QString> unfound;
  for (auto& row : node.children()) unfound.insert(row->key());
  std::vector<int> indices;
  for (int i = 0; i < count_ && !unfound.isEmpty(); ++i)
    if (unfound.remove(key_(i))) indices.push_back(i);
  return indices;
}

void RowSourcePrimitive::reportRepeatedKeys(Node& node) const {
  const auto& rows = node.children();
  if (rows.size() < 2) return;
  QSet<QString> seen;
  seen.reserve(qsizetype(rows.size()));
  for (auto& row : rows) {
    if (seen.contains(row->key())) node.runtime().reportDuplicateIdentity(node, row->key());
    else seen.insert(row->key());
  }
}

std::optional<int> RowSourcePrimitive::indexOf(const QString& key) const {
  for (int i = 0; i < count_; ++i)
    if (key_(i) == key) return i;
  return std::nullopt;
}

const RowSourcePrimitive* lazyRowSource(const Node& node) {
  auto* source = dynamic_cast<const RowSourcePrimitive*>(&node.primitive());
  if (!source || !node.hasLocal()) return nullptr;
  return const_cast<Node&>(node).local<MadeRows>().lazy ? source : nullptr;
}

Element rowSource(int count, std::function<QString(int)> key, std::function<size_t(int)> keyHash,
                  std::function<Element(int)> content) {
  return Element(
      std::make_shared<RowSourcePrimitive>(count, std::move(key), std::move(keyHash), std::move(content)));
}

QRectF visibleRect(const Node& node) {
  QRectF visible = node.surface().frame();
  for (const Node *inner = &node, *n = node.parent(); n; inner = n, n = n->parent()) {
    if (auto* tabs = dynamic_cast<const TabViewPrimitive*>(&n->primitive());
        tabs && tabs->selectedPage(*n) != inner)
      return {};
    if (dynamic_cast<const ClippingPrimitive*>(&n->primitive())) visible &= n->frame();
  }
  return visible;
}

bool isShown(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (!n->isInSight()) return false;
  for (const Node* n = &node; n; n = n->parent())
    if (auto* opacity = dynamic_cast<const OpacityPrimitive*>(&n->primitive()); opacity && opacity->isClear())
      return false;
  const QRectF& frame = node.frame();
  return !frame.isEmpty() && frame.intersects(visibleRect(node));
}

} // namespace detail

void ScrollViewProxy::scrollTo(const QString& identity, UnitPoint anchor) const {
  auto reader = reader_.lock();
  if (!reader || !reader->node) return;
  // A row a row source has not made yet is made.
  std::function<Node*(Node&)> find = [&](Node& node) -> Node* {
    if (node.key() == identity) return &node;
    for (auto& child : node.children())
      if (Node* found = find(*child)) return found;
    if (auto* source = lazyRowSource(node))
      if (auto index = source->indexOf(identity)) return &node.runtime().makeRow(node, *index);
    return nullptr;
  };
  if (Node* target = find(*reader->node)) detail::scrollIntoView(*target, anchor);
}

QPainterPath Shape::path(const QRectF& rect) const {
  QPainterPath path;
  switch (kind) {
  case ShapeKind::rectangle:
    path.addRect(rect);
    break;
  case ShapeKind::roundedRectangle: {
    // Clockwise from the top leading corner; square corners are plain joins.
    double r = std::clamp(cornerRadius, 0.0, std::min(rect.width(), rect.height()) / 2);
    auto radius = [&](Corner corner) { return corners.contains(corner) ? r : 0.0; };
    auto arc = [&](Corner corner, QPointF origin, double startAngle) {
      double d = 2 * radius(corner);
      if (d > 0) path.arcTo(QRectF(origin, QSizeF(d, d)), startAngle, -90);
    };
    double tl = radius(Corner::topLeading), tr = radius(Corner::topTrailing),
           bl = radius(Corner::bottomLeading), br = radius(Corner::bottomTrailing);
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    arc(Corner::topTrailing, {rect.right() - 2 * tr, rect.top()}, 90);
    path.lineTo(rect.right(), rect.bottom() - br);
    arc(Corner::bottomTrailing, {rect.right() - 2 * br, rect.bottom() - 2 * br}, 0);
    path.lineTo(rect.left() + bl, rect.bottom());
    arc(Corner::bottomLeading, {rect.left(), rect.bottom() - 2 * bl}, 270);
    path.lineTo(rect.left(), rect.top() + tl);
    arc(Corner::topLeading, rect.topLeft(), 180);
    path.closeSubpath();
    break;
  }
  case ShapeKind::capsule: {
    double r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    break;
  }
  case ShapeKind::circle: {
    double d = std::min(rect.width(), rect.height());
    path.addEllipse(aligned({d, d}, rect, {}));
    break;
  }
  case ShapeKind::ellipse:
    path.addEllipse(rect);
    break;
  }
  return path;
}

Element::Element() {
  static const auto empty = std::make_shared<const Tree>(Tree{emptyPrimitive(), {}});
  tree_ = empty;
}
Element::Element(std::shared_ptr<const Primitive> primitive, std::vector<Element> children)
    : tree_(std::make_shared<const Tree>(Tree{std::move(primitive), std::move(children)})) {}
Element::Element(const Color& color) : Element(std::make_shared<ColorPrimitive>(color)) {}

Element EmptyView() { return Element(); }
Element Group(std::vector<Element> children) {
  return Element(std::make_shared<GroupPrimitive>(), std::move(children));
}
Element If(bool condition, Element then, Element otherwise) {
  static const auto slot = std::make_shared<const ConditionalPrimitive>();
  return Element(slot, {condition ? then.id(QStringLiteral("if:then")) : otherwise.id(QStringLiteral("if:else"))});
}
QString identityKey(const QString& key) { return key; }

Element VStack(std::vector<Element> children) {
  return VStack(HorizontalAlignment::center, {}, std::move(children));
}
Element VStack(HorizontalAlignment alignment, std::vector<Element> children) {
  return VStack(alignment, {}, std::move(children));
}
Element VStack(HorizontalAlignment alignment, std::optional<double> spacing, std::vector<Element> children) {
  return stack(Axis::vertical, {alignment, VerticalAlignment::center}, spacing, false, std::move(children));
}
Element HStack(std::vector<Element> children) {
  return HStack(VerticalAlignment::center, {}, std::move(children));
}
Element HStack(VerticalAlignment alignment, std::vector<Element> children) {
  return HStack(alignment, {}, std::move(children));
}
Element HStack(VerticalAlignment alignment, std::optional<double> spacing, std::vector<Element> children) {
  return stack(Axis::horizontal, {HorizontalAlignment::center, alignment}, spacing, false,
               std::move(children));
}
Element LazyVStack(HorizontalAlignment alignment, std::optional<double> spacing,
                   std::vector<Element> children) {
  return stack(Axis::vertical, {alignment, VerticalAlignment::center}, spacing, true, std::move(children));
}
Element LazyHStack(VerticalAlignment alignment, std::optional<double> spacing,
                   std::vector<Element> children) {
  return stack(Axis::horizontal, {HorizontalAlignment::center, alignment}, spacing, true,
               std::move(children));
}
Element ZStack(std::vector<Element> children) { return ZStack(Alignment::center, std::move(children)); }
Element ZStack(Alignment alignment, std::vector<Element> children) {
  return Element(std::make_shared<ZStackPrimitive>(alignment), std::move(children));
}
Element LazyVGrid(std::vector<GridItem> columns, std::optional<double> spacing,
                  std::vector<Element> children) {
  return Element(std::make_shared<GridPrimitive>(std::move(columns), spacing.value_or(8)),
                 std::move(children));
}
Element Spacer(std::optional<double> minLength) {
  return Element(std::make_shared<SpacerPrimitive>(minLength));
}
Element Divider() { return Element(std::make_shared<DividerPrimitive>()); }
Element ScrollView(Element content, Axis axis) {
  return Element(std::make_shared<ScrollViewPrimitive>(axis, false), {std::move(content)});
}
Element detail::OverflowScrollView(Element content) {
  return Element(std::make_shared<ScrollViewPrimitive>(Axis::vertical, true), {std::move(content)});
}
Element ScrollViewReader(std::function<Element(ScrollViewProxy)> content) {
  return Element(std::make_shared<ScrollViewReaderPrimitive>(std::move(content)));
}
Element GeometryReader(std::function<Element(GeometryProxy)> content) {
  return Element(std::make_shared<GeometryReaderPrimitive>(std::move(content)));
}
Element TabView(Binding<int> selection, std::vector<Element> pages) {
  return Element(std::make_shared<TabViewPrimitive>(std::move(selection)), std::move(pages));
}
Element Rectangle() { return Element(std::make_shared<ShapePrimitive>(Shape{ShapeKind::rectangle})); }
Element RoundedRectangle(double r) {
  return Element(std::make_shared<ShapePrimitive>(Shape{ShapeKind::roundedRectangle, r}));
}
Element Circle() { return Element(std::make_shared<ShapePrimitive>(Shape{ShapeKind::circle})); }
Element Capsule() { return Element(std::make_shared<ShapePrimitive>(Shape{ShapeKind::capsule})); }
Element Ellipse() { return Element(std::make_shared<ShapePrimitive>(Shape{ShapeKind::ellipse})); }
RoundedCorner::RoundedCorner(double radius, Corners corners)
    : Element(std::make_shared<ShapePrimitive>(Shape{ShapeKind::roundedRectangle, radius, corners})),
      shape_{ShapeKind::roundedRectangle, radius, corners} {}

Element Element::padding(Edges edges, double length) const { return padding(EdgeInsets::on(edges, length)); }
Element Element::padding(EdgeInsets insets) const {
  return Element(std::make_shared<PaddingPrimitive>(insets), {*this});
}
Element Element::frame(FixedFrame frame) const {
  return Element(std::make_shared<FixedFramePrimitive>(frame), {*this});
}
Element Element::frame(FlexibleFrame frame) const {
  return Element(std::make_shared<FlexibleFramePrimitive>(frame), {*this});
}
Element Element::fixedSize(bool horizontal, bool vertical) const {
  return Element(std::make_shared<FixedSizePrimitive>(horizontal, vertical), {*this});
}
Element Element::offset(double x, double y) const {
  return Element(std::make_shared<OffsetPrimitive>(x, y), {*this});
}
Element Element::zIndex(double value) const {
  return Element(std::make_shared<ZIndexPrimitive>(value), {*this});
}
Element Element::aspectRatio(ContentMode mode) const {
  return Element(std::make_shared<AspectRatioPrimitive>(std::nullopt, mode), {*this});
}
Element Element::aspectRatio(double ratio, ContentMode mode) const {
  return Element(std::make_shared<AspectRatioPrimitive>(ratio, mode), {*this});
}
Element Element::background(const Element& background, Alignment alignment) const {
  return Element(std::make_shared<DecorationPrimitive>(true, alignment), {*this, background});
}
Element Element::overlay(const Element& overlay, Alignment alignment) const {
  return Element(std::make_shared<DecorationPrimitive>(false, alignment), {*this, overlay});
}
Element Element::cornerRadius(double radius) const {
  return clipShape({ShapeKind::roundedRectangle, radius});
}
Element Element::clipShape(Shape shape) const {
  return Element(std::make_shared<ClipPrimitive>(shape), {*this});
}
Element Element::border(const Color& color, double width) const {
  return overlay(Rectangle().stroke(color, width));
}
Element Element::shadow(const Color& color, double radius, double x, double y) const {
  return Element(std::make_shared<ShadowPrimitive>(color, radius, x, y), {*this});
}
Element Element::opacity(double value) const {
  return Element(std::make_shared<OpacityPrimitive>(value), {*this});
}
Element Element::scaleEffect(double x, double y, Alignment anchor) const {
  return Element(std::make_shared<ScaleEffectPrimitive>(x, y, anchor), {*this});
}
Element Element::stroke(const Color& color, double lineWidth) const {
  auto* shape = dynamic_cast<const ShapePrimitive*>(&primitive());
  Q_ASSERT_X(shape, "stroke", "stroke applies to shapes");
  return Element(std::make_shared<StrokedShapePrimitive>(shape ? shape->shape() : Shape{}, color, lineWidth));
}
Element Element::id(const QString& identity) const {
  return Element(std::make_shared<IdPrimitive>(identity), {*this});
}

} // namespace ui
