#pragma once
// Element trees: what a view's body returns. An Element is an immutable value
// holding one primitive and its child elements; copies share the tree (a
// reference count, nothing copied), and modifiers wrap an element in a new
// one. A view is any struct with `Element body() const`;
// it converts to an Element implicitly, so bodies nest views like primitives:
//
//   struct Greeting {
//     QString name;
//     ui::State<int> taps{0};
//     ui::Element body() const {
//       return ui::VStack({ui::Text("Hello " + name).font(ui::Font::title),
//                          ui::Button("Tap", [taps = taps] { taps.set(*taps + 1); })})
//           .padding(10);
//     }
//   };
//
// Identity: a node, and the state of the view mounted at it, lives while its
// identity holds: its type, its position among its siblings and, where it has
// one, its explicit id.
// - Give a container a fixed list of children. A child shown on a condition
//   is `If(condition, view)`, which holds its slot whether it shows or not, so
//   its neighbours keep their positions (never push_back a child on a
//   condition). The branches of an `If` are keyed inside its slot: showing the
//   other branch, or showing it again later, makes fresh state.
// - Rows of a list come from `ForEach`, keyed per item (Views.h).
// - An explicit `.id` is unique among its siblings; a repeat is logged with
//   the type of the view whose body made it, and fails a test.
// - A child given the same element again (a stored Element handed down), or a
//   view equal to the last one (for a view type with ==), is not evaluated or
//   laid out again unless something it read changed.

#include "ui/Binding.h"
#include "ui/Color.h"
#include "ui/Environment.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/Publisher.h"

#include <QPainterPath>
#include <QRegion>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

class QPainter;

namespace ui {

class Element;
class Node;
struct ButtonStyle;

enum class ButtonRole { none, cancel, destructive };
enum class KeyboardShortcut { defaultAction, cancelAction };

// A button of an alert or confirmation dialog.
struct AlertButton {
  QString title = {};
  std::function<void()> action = {};
  ButtonRole role = ButtonRole::none;
  bool isDefault = false; // Return activates it
};

// A height a sheet or popover rests at: a fraction of the window height, or
// the medium (half) or large (whole) one. A medium detent and the fraction
// 0.5 have one height but are different detents.
class PresentationDetent {
public:
  enum class Kind { fraction, medium, large };
  constexpr PresentationDetent(double fraction) : kind_(Kind::fraction), fraction_(fraction) {}
  static constexpr PresentationDetent fraction(double value) { return PresentationDetent(value); }
  static const PresentationDetent medium;
  static const PresentationDetent large;
  Kind kind() const { return kind_; }
  double heightFraction() const { return fraction_; }
  bool operator==(const PresentationDetent&) const = default;

private:
  constexpr PresentationDetent(Kind kind, double fraction) : kind_(kind), fraction_(fraction) {}
  Kind kind_;
  double fraction_;
};
inline constexpr PresentationDetent PresentationDetent::medium{Kind::medium, 0.5};
inline constexpr PresentationDetent PresentationDetent::large{Kind::large, 1.0};

// The detent after `current` in order of height, the lowest after the
// highest: what a pull on the drag indicator moves to.
PresentationDetent nextDetent(const std::vector<PresentationDetent>& detents, const PresentationDetent& current);

// With two or more detents a presentation shows a drag indicator; a tap on it
// moves to the next detent. `selection` is the detent shown: the surface
// follows its writes, and the user's choice writes it. Without a selection
// (or with one that is not among the detents) the surface rests at the
// user's last choice, else the highest detent.
struct SheetOptions {
  std::vector<PresentationDetent> detents = {}; // empty: large
  std::optional<Binding<PresentationDetent>> selection = std::nullopt;
  bool dragIndicator = false;
  bool interactiveDismissDisabled = false;
};

struct PopoverOptions {
  Edge arrowEdge = Edge::top; // the side of the anchor the arrow points from
  std::vector<PresentationDetent> detents = {}; // empty: the content's height
  std::optional<Binding<PresentationDetent>> selection = std::nullopt;
};

template <class V>
concept View = requires(const V& view) {
  { view.body() } -> std::convertible_to<Element>;
};

// One kind of element: a primitive view, a container or a modifier. The
// runtime calls these on the node that currently holds the element.
class Primitive {
public:
  virtual ~Primitive() = default;
  // Nodes are reused only for elements of the same type and identity.
  virtual std::type_index type() const { return typeid(*this); }
  virtual QString identity() const { return {}; }
  // Whether this element, given where `previous` was, would evaluate exactly
  // as it did (views whose type has ==); such a node is not evaluated again.
  virtual bool equals(const Primitive& /*previous*/) const { return false; }

  // The node's child elements for this evaluation (a view runs its body).
  virtual std::vector<Element> evaluate(Node& node, const std::vector<Element>& children) const;
  virtual void transformEnvironment(EnvironmentValues&) const {}
  virtual bool transformsEnvironment() const { return false; }
  // Called after the node took this element in place of `previous`.
  virtual void updated(Node&, const Primitive& /*previous*/) const {}
  // Whether the evaluation just made left the node's size and children as
  // they were, so the layout around it stays valid (a text input handed back
  // the text it holds).
  virtual bool keptLayout(Node&) const { return false; }
  virtual void appear(Node&) const {}
  // Whether `appear` does anything (nodes of others queue no appear event).
  virtual bool hasAppearAction() const { return false; }
  virtual void disappear(Node&) const {}

  virtual QSizeF sizeThatFits(Node& node, Proposal proposal) const;
  virtual void place(Node& node, const QRectF& frame) const;
  // Paints the node and its children.
  virtual void paint(Node& node, QPainter& painter) const;

  // Children of a group (ForEach) take part in the enclosing stack's layout.
  virtual bool isGroup() const { return false; }
  // Wrappers (views, ids, offsets) whose node lays out as its one child.
  virtual bool passesThrough() const { return false; }
  virtual bool isEmpty() const { return false; }
  // Lazy stacks and grids: their rows appear when they first come into sight.
  virtual bool isLazy() const { return false; }
  virtual std::optional<Axis> stackAxis() const { return {}; }
  virtual double zIndex() const { return 0; }

  // For queries and hit testing.
  virtual QString role() const { return {}; }
  virtual QString label() const { return {}; }
  // What a control shows as its value (a toggle "1" or "0", a picker its
  // selected title), for accessibility.
  virtual QString value() const { return {}; }
  virtual bool paintsContent() const { return false; }
  // Where a view that paints content takes hits: its whole frame, unless its
  // drawing covers less of it (an outline takes them on its line alone).
  virtual bool hits(const Node& node, QPointF point) const;
  virtual QRegion hitRegion(const Node& node) const;
  virtual bool blocksHitTesting() const { return false; }
  // A point as the node's children and content see it (scale effects undo
  // their scaling).
  virtual QPointF contentPoint(const Node&, QPointF point) const { return point; }
  // A tap (or click `count` times) reached the node; true if handled.
  virtual bool tap(Node&, int /*count*/) const { return false; }
};

enum class ContentMode { fit, fill };

struct FixedFrame {
  std::optional<double> width = std::nullopt;
  std::optional<double> height = std::nullopt;
  Alignment alignment = Alignment::center;
};
struct FlexibleFrame {
  std::optional<double> minWidth = std::nullopt;
  std::optional<double> idealWidth = std::nullopt;
  std::optional<double> maxWidth = std::nullopt;
  std::optional<double> minHeight = std::nullopt;
  std::optional<double> idealHeight = std::nullopt;
  std::optional<double> maxHeight = std::nullopt;
  Alignment alignment = Alignment::center;
};

// The corners of a rectangle, and sets of them.
enum class Corner : unsigned { topLeading = 1, topTrailing = 2, bottomLeading = 4, bottomTrailing = 8 };
struct Corners {
  unsigned bits = 0;
  constexpr Corners(Corner corner) : bits(unsigned(corner)) {}
  constexpr explicit Corners(unsigned set) : bits(set) {}
  constexpr bool contains(Corner corner) const { return bits & unsigned(corner); }
};
constexpr Corners operator|(Corners a, Corners b) { return Corners(a.bits | b.bits); }
constexpr Corners operator|(Corner a, Corner b) { return Corners(a) | Corners(b); }
inline constexpr Corners allCorners =
    Corner::topLeading | Corner::topTrailing | Corner::bottomLeading | Corner::bottomTrailing;

enum class ShapeKind { rectangle, roundedRectangle, circle, capsule, ellipse };
struct Shape {
  ShapeKind kind = ShapeKind::rectangle;
  double cornerRadius = 0;
  Corners corners = allCorners; // rounded rectangles: the corners rounded, the others square
  QPainterPath path(const QRectF& rect) const;
};

class Element {
public:
  Element(); // the empty view: takes no space, not even stack spacing
  Element(std::shared_ptr<const Primitive> primitive, std::vector<Element> children = {});
  Element(const Color& color);
  template <View V> Element(V view);

  const Primitive& primitive() const { return *tree_->primitive; }
  const std::shared_ptr<const Primitive>& primitivePointer() const { return tree_->primitive; }
  const std::vector<Element>& children() const { return tree_->children; }
  // Whether both are copies of one tree (neither was built anew).
  bool isSameTree(const Element& other) const { return tree_ == other.tree_; }

  // Layout
  Element padding(double length = 16) const { return padding(allEdges, length); }
  Element padding(Edges edges, double length = 16) const;
  // One edge: without it, `padding(Edge::leading)` would be taken for a
  // length of the edge's bit value on every edge.
  Element padding(Edge edge, double length = 16) const { return padding(Edges(edge), length); }
  Element padding(EdgeInsets insets) const;
  Element frame(FixedFrame frame) const;
  Element frame(FlexibleFrame frame) const;
  Element fixedSize(bool horizontal = true, bool vertical = true) const;
  Element offset(double x, double y) const;
  Element zIndex(double value) const;
  Element aspectRatio(ContentMode mode) const;
  // Width to height; for any view, hosted widgets included.
  Element aspectRatio(double ratio, ContentMode mode) const;
  Element scaledToFit() const { return aspectRatio(ContentMode::fit); }
  Element scaledToFill() const { return aspectRatio(ContentMode::fill); }
  Element resizable() const; // images

  // Drawing
  Element background(const Element& background, Alignment alignment = {}) const;
  Element overlay(const Element& overlay, Alignment alignment = {}) const;
  Element cornerRadius(double radius) const;
  Element clipShape(Shape shape) const;
  Element clipped() const { return clipShape({}); }
  Element border(const Color& color, double width = 1) const;
  Element shadow(const Color& color = Color::black.opacity(0.33), double radius = 10, double x = 0,
                 double y = 0) const;
  Element opacity(double value) const;
  // Draws the view scaled about `anchor` of its frame; layout keeps the
  // unscaled frame, hit testing follows the drawing.
  Element scaleEffect(double scale, Alignment anchor = {}) const { return scaleEffect(scale, scale, anchor); }
  Element scaleEffect(double x, double y, Alignment anchor = {}) const;
  Element fill(const Color& color) const { return foregroundColor(color); }
  Element stroke(const Color& color, double lineWidth = 1) const; // shapes

  // Environment
  Element foregroundColor(const Color& color) const;
  Element tint(const Color& color) const;
  Element font(const Font& font) const;
  Element fontWeight(FontWeight weight) const;
  Element bold() const { return fontWeight(FontWeight::bold); }
  Element lineLimit(std::optional<int> lines) const;
  Element multilineTextAlignment(TextAlignment alignment) const;
  Element disabled(bool disabled) const;
  Element buttonStyle(const ButtonStyle& style) const;
  Element textFieldStyle(TextFieldStyle style) const;
  Element environmentIdiom(Idiom idiom) const;
  Element environmentSizeCategory(ContentSizeCategory category) const;
  template <class T> Element environmentObject(std::shared_ptr<T> object) const;

  // Identity: a changed id makes a new node with fresh state; siblings with
  // ids are matched by id wherever they move.
  Element id(const QString& identity) const;
  Element id(long long identity) const { return id(QString::number(identity)); }

  // Input
  Element onTapGesture(std::function<void()> action) const { return onTapGesture(1, std::move(action)); }
  Element onTapGesture(int count, std::function<void()> action) const;
  Element onHover(std::function<void(bool)> action) const;
  Element contentShape(Shape shape = {}) const;
  Element allowsHitTesting(bool enabled) const;
  Element help(const QString& tooltip) const;
  Element keyboardShortcut(KeyboardShortcut shortcut) const;
  Element focused(Binding<bool> isFocused) const;
  // When the view appears, the first text field or editor inside takes the
  // keyboard focus: for a field that a presentation or a change of state
  // opens for typing.
  Element defaultFocus() const;
  Element onSubmit(std::function<void()> action) const;

  // Life cycle
  Element onAppear(std::function<void()> action) const;
  Element onDisappear(std::function<void()> action) const;
  // Runs `action(newValue)` after a pass in which `value` changed by ==.
  template <class T> Element onChange(const T& value, std::function<void(const T&)> action) const;
  // Subscribes while the view is on screen.
  template <class T> Element onReceive(Publisher<T> publisher, std::function<void(const T&)> action) const;

  // Presentations: each shows on a surface of its own while its binding is
  // true; every way of closing it writes false.
  Element sheet(Binding<bool> isPresented, std::function<Element()> content, SheetOptions options = {}) const;
  Element popover(Binding<bool> isPresented, std::function<Element()> content,
                  PopoverOptions options = {}) const;
  // Closing writes false, then runs the chosen button's action. Without
  // buttons the alert has an "OK" button.
  Element alert(const QString& title, Binding<bool> isPresented, std::vector<AlertButton> buttons = {},
                const QString& message = {}) const;
  Element confirmationDialog(const QString& title, Binding<bool> isPresented,
                             std::vector<AlertButton> buttons, const QString& message = {}) const;
  // Opens on a secondary click; the items are buttons.
  Element contextMenu(std::vector<Element> items) const;

private:
  // Immutable once made, shared by every copy.
  struct Tree {
    std::shared_ptr<const Primitive> primitive;
    std::vector<Element> children;
  };
  std::shared_ptr<const Tree> tree_;
};

// Concatenated text runs: Text("a") + Text("b").foregroundColor(Color::red).
Element operator+(const Element& left, const Element& right);

} // namespace ui
