#pragma once
// The primitive and modifier classes shared between the layer's sources.

#include "ui/Views.h"

#include <QPainter>

namespace ui::detail {

// Records reads during a node's evaluation as the node's dependencies.
struct ReaderScope {
  explicit ReaderScope(const std::shared_ptr<NodeToken>& token);
  ~ReaderScope();
  ReaderScope(const ReaderScope&) = delete;
  ReaderScope& operator=(const ReaderScope&) = delete;
  NodeToken* previous;
  std::shared_ptr<NodeToken> previousShared;
};

// A secondary click asked the context menu at a node to open at `at`.
struct ContextMenuOpen : NodeLocal {
  QPointF at;
  bool requested = false;
};
void setHovering(Node& hoverNode, bool hovering);
// Focus entered or left the subtree of `node` (focus bindings follow).
void focusChanged(Node& node, bool focused);

// Wrappers whose node lays out, paints and hit-tests exactly as its one child.
class PassThrough : public Primitive {
public:
  bool passesThrough() const override { return true; }
};

class EmptyPrimitive final : public Primitive {
public:
  bool isEmpty() const override { return true; }
  QSizeF sizeThatFits(Node&, Proposal) const override { return {0, 0}; }
};

class GroupPrimitive final : public Primitive {
public:
  bool isGroup() const override { return true; }
};

class IdPrimitive final : public PassThrough {
public:
  explicit IdPrimitive(QString identity) : identity_(std::move(identity)) {}
  QString identity() const override { return identity_; }

private:
  QString identity_;
};

class EnvironmentModifier final : public Primitive {
public:
  explicit EnvironmentModifier(std::function<void(EnvironmentValues&)> transform)
      : transform_(std::move(transform)) {}
  bool transformsEnvironment() const override { return true; }
  void transformEnvironment(EnvironmentValues& environment) const override { transform_(environment); }

private:
  std::function<void(EnvironmentValues&)> transform_;
};

// Rows made on demand (ForEach over a count). Inside a lazy container its
// node's children are the rows made so far, in index order; elsewhere every
// row is made.
class RowSourcePrimitive final : public Primitive {
public:
  RowSourcePrimitive(int count, std::function<QString(int)> key, std::function<size_t(int)> keyHash,
                     std::function<Element(int)> content)
      : count_(std::max(0, count)), key_(std::move(key)), keyHash_(std::move(keyHash)),
        content_(std::move(content)) {}
  bool isGroup() const override { return true; }
  std::vector<Element> evaluate(Node& node, const std::vector<Element>&) const override;
  int count() const { return count_; }
  Element row(int index) const { return content_(index).id(key_(index)); }
  // The index of the row keyed `key` (a search of every key).
  std::optional<int> indexOf(const QString& key) const;

private:
  // Every key is checked: a key given again is reported at each repeat.
  void reportRepeatsAmongEveryKey(Node& node) const;
  // Among the rows made, whose keys are unchanged.
  void reportRepeatedKeys(Node& node) const;
  // The index each made row's key has now (its first), in index order; a
  // row whose key is gone is dropped.
  std::vector<int> indicesOfMadeRows(const Node& node) const;

  int count_;
  std::function<QString(int)> key_;
  // Equal for equal keys, and made without the key's text.
  std::function<size_t(int)> keyHash_;
  std::function<Element(int)> content_;
};
struct MadeRows : NodeLocal {
  std::vector<int> indices; // of the node's children
  bool lazy = false;
  // The count at which every key was last checked for repeats.
  int checkedCount = -1;
};
// A row source whose rows a lazy container makes one by one.
const RowSourcePrimitive* lazyRowSource(const Node& node);

// What a greedy view takes: the offer, or `fallback` where there is none.
inline QSizeF offeredSize(Proposal proposal, QSizeF fallback) {
  return {proposal.width.value_or(fallback.width()), proposal.height.value_or(fallback.height())};
}

// Scroll views and clip shapes: children outside the frame are not hit.
class ClippingPrimitive : public Primitive {};

// The part of the window a user can see at `node`: its surface cut by every
// enclosing clip, scroll view and tab view; nothing on a page not shown.
QRectF visibleRect(const Node& node);
// Whether a user could see the node: of some size, in its visible part, and
// not made transparent.
bool isShown(const Node& node);

// A vertical scroll view that offers its content its own height: content
// that fits is laid out as without it, taller content scrolls (a sheet
// taller than its window).
Element OverflowScrollView(Element content);
void scrollBy(Node& scrollView, QPointF delta);
bool isScrollView(const Node& node);
// The axis a scroll view scrolls along; none for other nodes.
std::optional<Axis> scrollAxis(const Node& node);
// Scrolls every enclosing scroll view so that `target` shows at `anchor`.
void scrollIntoView(Node& target, UnitPoint anchor);

// The pressed look of a button while the pointer is held on it.
void setPressed(Node& button, bool pressed);
// The button a hit belongs to, if any.
Node* enclosingButton(Node* node);
// Runs the button's action as a click would (false if `node` is no button).
bool activateButton(Node& node);

// The node whose hosted widget `widget` is (null for other widgets).
Node* hostedNode(const QWidget& widget);

// A control reachable by Tab; Space and Return activate it.
bool isFocusable(const Node& node);
// A text field, secure field or text editor.
bool isTextInput(const Node& node);
// The ring a control without a widget of its own (a button, toggle, picker)
// shows while it holds a focus the keyboard gave it, so Space and Return
// press a control the user sees.
void paintFocusRing(const Node& node, QPainter& painter);
// Runs the action of a default-action shortcut in `root`'s tree, if any.
bool runShortcut(Node& root, KeyboardShortcut shortcut);

// Applies opacity of disabled content and the node's paint order.
std::vector<Node*> paintOrder(const Node& node);
void paintChildren(Node& node, QPainter& painter);

// Builds the text the node shows (text and concatenations).
QString plainText(const Node& node);

// The resolved colour for drawing content: explicit foreground, else tint
// for controls, else primary.
QColor foreground(const Node& node);
// The colour the node draws its content in: for a text, its first run's.
QColor drawnColor(const Node& node);
// The font the node draws its content in: for a text, its first run's.
QFont drawnFont(const Node& node);

} // namespace ui::detail
