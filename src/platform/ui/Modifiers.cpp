// Environment, life-cycle and input modifiers.
#include "Primitives.h"

#include <QWidget>

namespace ui {

namespace detail {

// Lets elements be wrapped with settings and callbacks, and routes node events back to those
// callbacks. The Element methods at the end mostly make the receiver the single child of a new
// Element whose primitive carries the value passed in. Settings travel through
// transformEnvironment, while hover, focus and shortcut events enter through free functions that
// recognise the right primitive by dynamic_cast. Tap, hover and appear callbacks run directly;
// change callbacks, disappear callbacks and focus moves requested by a binding are handed to the
// runtime. The primitives keep only their arguments, and live state such as focus is read from the
// node and its runtime.
void ChangeWatcher::updated(Node& node, const Primitive& previous) const {
  if (!differsFrom(previous)) return;
  // The closure holds a shared pointer, so the watcher stays alive until it has fired even if the
  // node gets a new element first. The cast is unchecked and relies on the node's element holding
  // a ChangeWatcher.
  auto self = std::static_pointer_cast<const ChangeWatcher>(node.element().primitivePointer());
  node.runtime().deferChange([self] { self->fire(); });
}

namespace {

class DisabledModifier final : public Primitive {
public:
  explicit DisabledModifier(bool disabled) : disabled_(disabled) {}
  bool transformsEnvironment() const override { return true; }
  // Combining with the incoming value means disabled(false) cannot re-enable content inside a
  // disabled ancestor.
  void transformEnvironment(EnvironmentValues& e) const override { e.isEnabled = e.isEnabled && !disabled_; }
  void paint(Node& node, QPainter& painter) const override {
    // Dims only where the disabled state begins. Under a parent whose environment is already
    // disabled, a second 0.4 factor would fade the content to 0.16.
    bool dims = disabled_ && (!node.parent() || node.parent()->environment().isEnabled);
    double previous = painter.opacity();
    if (dims) painter.setOpacity(previous * 0.4);
    paintChildren(node, painter);
    // Restores the opacity so that whatever is painted next is not dimmed. An incoming 0.5 becomes
    // 0.2 for the children and then 0.5 again.
    painter.setOpacity(previous);
  }

private:
  bool disabled_;
};

class LifecycleModifier final : public PassThrough {
public:
  LifecycleModifier(std::function<void()> onAppear, std::function<void()> onDisappear)
      : onAppear_(std::move(onAppear)), onDisappear_(std::move(onDisappear)) {}
  void appear(Node&) const override {
    if (onAppear_) onAppear_();
  }
  // Reports false for a modifier made by onDisappear, which has no appear callback.
  bool hasAppearAction() const override { return bool(onAppear_); }
  void disappear(Node& node) const override {
    if (onDisappear_) node.runtime().defer(onDisappear_);
  }

private:
  std::function<void()> onAppear_, onDisappear_;
};

class TapModifier final : public PassThrough {
public:
  TapModifier(int count, std::function<void()> action) : count_(count), action_(std::move(action)) {}
  QString role() const override { return QStringLiteral("tapGesture"); }
  bool tap(Node& node, int count) const override {
    // The count must match exactly, so a double-tap modifier returns false for a count of 1.
    // Returning false tells the caller that the tap was not handled.
    if (count != count_ || !node.environment().isEnabled) return false;
    action_();
    return true;
  }

private:
  int count_;
  std::function<void()> action_;
};

class HoverModifier final : public PassThrough {
public:
  explicit HoverModifier(std::function<void(bool)> action) : action_(std::move(action)) {}
  QString role() const override { return QStringLiteral("hover"); }
  void hover(bool hovering) const { action_(hovering); }

private:
  std::function<void(bool)> action_;
};

class ContentShapeModifier final : public PassThrough {
public:
  bool paintsContent() const override { return true; }
};

class HitTestingModifier final : public PassThrough {
public:
  // runShortcut reads this flag and skips the whole subtree, so shortcuts below this node do not
  // fire either.
  bool blocksHitTesting() const override { return true; }
};

class HelpModifier final : public PassThrough {
public:
  explicit HelpModifier(QString text) : text_(std::move(text)) {}
  QString role() const override { return QStringLiteral("help"); }
  QString label() const override { return text_; }

private:
  QString text_;
};

class ShortcutModifier final : public PassThrough {
public:
  explicit ShortcutModifier(KeyboardShortcut shortcut) : shortcut_(shortcut) {}
  QString role() const override { return QStringLiteral("shortcut"); }
  KeyboardShortcut shortcut() const { return shortcut_; }

private:
  KeyboardShortcut shortcut_;
};

// Depth-first search in child order that tests a node before its descendants. Returns null when
// nothing in the subtree can take focus.
Node* firstFocusable(Node& node) {
  if (isFocusable(node)) return &node;
  for (auto& child : node.children())
    if (Node* found = firstFocusable(*child)) return found;
  return nullptr;
}

// Walks up from inner, so a node counts as containing itself. A null inner, as when nothing has
// focus, gives false.
bool contains(const Node& outer, const Node* inner) {
  for (const Node* n = inner; n; n = n->parent())
    if (n == &outer) return true;
  return false;
}

class FocusModifier final : public PassThrough {
public:
  explicit FocusModifier(Binding<bool> isFocused) : isFocused_(std::move(isFocused)) {}
  // Reconciles the binding with the real focus: true with focus outside this subtree requests
  // focus, false with focus inside clears it, and agreement does nothing. The children are
  // returned unchanged.
  std::vector<Element> evaluate(Node& node, const std::vector<Element>& children) const override {
    if (isFocused_.get() && !contains(node, node.runtime().focusedNode())) {
      // The weak token guards against the node being gone when the deferred call runs. The target
      // is looked up inside that call, so the search sees the children present then; if none is
      // focusable, focus stays where it is.
      node.runtime().defer([weak = node.weak()] {
        auto token = weak.lock();
        if (!token || !token->node) return;
        if (Node* target = firstFocusable(*token->node)) token->node->runtime().setFocus(target);
      });
    } else if (!isFocused_.get() && contains(node, node.runtime().focusedNode())) {
      node.runtime().defer([weak = node.weak()] {
        if (auto token = weak.lock(); token && token->node) token->node->runtime().setFocus(nullptr);
      });
    }
    return children;
  }
  void focusChanged(bool focused) const {
    // Writes only on a real difference, so a focus move that the binding itself asked for does not
    // set it again.
    if (isFocused_.get() != focused) isFocused_.set(focused);
  }

private:
  Binding<bool> isFocused_;
};

Node* firstTextInput(Node& node) {
  if (isTextInput(node)) return &node;
  for (auto& child : node.children())
    if (Node* found = firstTextInput(*child)) return found;
  return nullptr;
}

class DefaultFocusModifier final : public PassThrough {
public:
  void appear(Node& node) const override {
    // Considers text inputs only, so a button placed before a text field is passed over. Without a
    // text input, focus is left alone.
    if (Node* target = firstTextInput(node)) node.runtime().setFocus(target);
  }
  bool hasAppearAction() const override { return true; }
};

class SubmitModifier final : public Primitive {
public:
  explicit SubmitModifier(std::function<void()> action) : action_(std::move(action)) {}
  bool transformsEnvironment() const override { return true; }
  // Replaces any inherited submit action instead of chaining to it.
  void transformEnvironment(EnvironmentValues& e) const override { e.submit = action_; }

private:
  std::function<void()> action_;
};

Element environmentModifier(const Element& content, std::function<void(EnvironmentValues&)> transform) {
  return Element(std::make_shared<EnvironmentModifier>(std::move(transform)), {content});
}

} // namespace

void setHovering(Node& node, bool hovering) {
  if (auto* hover = dynamic_cast<const HoverModifier*>(&node.primitive())) hover->hover(hovering);
}

void focusChanged(Node& node, bool focused) {
  if (auto* focus = dynamic_cast<const FocusModifier*>(&node.primitive())) focus->focusChanged(focused);
}

bool isFocusable(const Node& node) {
  // Repeats the three roles of isTextInput. A text role added only there would be reached by
  // defaultFocus but skipped by focused.
  static const QStringList roles = {"button", "toggle", "textField",  "secureField", "textEditor",
                                    "picker", "slider", "datePicker", "menu"};
  return roles.contains(node.primitive().role());
}

bool isTextInput(const Node& node) {
  static const QStringList roles = {"textField", "secureField", "textEditor"};
  return roles.contains(node.primitive().role());
}

// Searches the tree depth-first and stops at the first shortcut that activates a button. The
// result says whether one did.
bool runShortcut(Node& root, KeyboardShortcut shortcut) {
  if (root.primitive().blocksHitTesting()) return false;
  if (auto* modifier = dynamic_cast<const ShortcutModifier*>(&root.primitive());
      modifier && modifier->shortcut() == shortcut) {
    // Tries the modifier's own node and then its descendants until activateButton accepts one. It
    // is a std::function because the lambda has to call itself by name.
    std::function<bool(Node&)> activate = [&](Node& node) {
      if (activateButton(node)) return true;
      for (auto& child : node.children())
        if (activate(*child)) return true;
      return false;
    };
    if (activate(root)) return true;
  }
  // Also reached when a matching modifier activated nothing, so a nested modifier with the same
  // shortcut still gets its turn.
  for (auto& child : root.children())
    if (runShortcut(*child, shortcut)) return true;
  return false;
}

} // namespace detail

using namespace detail;

Element Element::tint(const Color& color) const {
  return environmentModifier(*this, [color](EnvironmentValues& e) { e.tint = color; });
}
Element Element::lineLimit(std::optional<int> lines) const {
  // An empty optional is written too, overriding an inherited limit instead of leaving it in
  // place.
  return environmentModifier(*this, [lines](EnvironmentValues& e) { e.lineLimit = lines; });
}

Element Element::multilineTextAlignment(TextAlignment alignment) const {
  return environmentModifier(*this,
                             [alignment](EnvironmentValues& e) { e.multilineTextAlignment = alignment; });
}
Element Element::disabled(bool disabled) const {
  return Element(std::make_shared<DisabledModifier>(disabled), {*this});
}
Element Element::buttonStyle(const ButtonStyle& style) const {
  // Copies the style once, since the stored transform can outlive the reference. Every environment
  // it is applied to then shares that one immutable object.
  auto shared = std::make_shared<const ButtonStyle>(style);
  return environmentModifier(*this, [shared](EnvironmentValues& e) { e.buttonStyle = shared; });
}
Element Element::textFieldStyle(TextFieldStyle style) const {
  return environmentModifier(*this, [style](EnvironmentValues& e) { e.textFieldStyle = style; });
}
Element Element::environmentIdiom(Idiom idiom) const {
  return environmentModifier(*this, [idiom](EnvironmentValues& e) { e.idiom = idiom; });
}
Element Element::environmentSizeCategory(ContentSizeCategory category) const {
  return environmentModifier(*this, [category](EnvironmentValues& e) { e.sizeCategory = category; });
}
Element Element::onTapGesture(int count, std::function<void()> action) const {
  return Element(std::make_shared<TapModifier>(count, std::move(action)), {*this});
}
Element Element::onHover(std::function<void(bool)> action) const {
  return Element(std::make_shared<HoverModifier>(std::move(action)), {*this});
}
Element Element::contentShape(Shape) const {
  return Element(std::make_shared<ContentShapeModifier>(), {*this});
}
Element Element::allowsHitTesting(bool enabled) const {
  // Adds no wrapper for true, so it cannot lift a block set by an enclosing
  // allowsHitTesting(false).
  if (enabled) return *this;
  return Element(std::make_shared<HitTestingModifier>(), {*this});
}
Element Element::help(const QString& tooltip) const {
  return Element(std::make_shared<HelpModifier>(tooltip), {*this});
}
Element Element::keyboardShortcut(KeyboardShortcut shortcut) const {
  return Element(std::make_shared<ShortcutModifier>(shortcut), {*this});
}
Element Element::focused(Binding<bool> isFocused) const {
  return Element(std::make_shared<FocusModifier>(std::move(isFocused)), {*this});
}

Element Element::defaultFocus() const { return Element(std::make_shared<DefaultFocusModifier>(), {*this}); }
Element Element::onSubmit(std::function<void()> action) const {
  return Element(std::make_shared<SubmitModifier>(std::move(action)), {*this});
}
Element Element::onAppear(std::function<void()> action) const {
  // The null argument becomes an empty std::function, which LifecycleModifier tests for before
  // calling. Using onAppear and onDisappear together therefore nests two modifiers, each with one
  // callback.
  return Element(std::make_shared<LifecycleModifier>(std::move(action), nullptr), {*this});
}
Element Element::onDisappear(std::function<void()> action) const {
  return Element(std::make_shared<LifecycleModifier>(nullptr, std::move(action)), {*this});
}

} // namespace ui
