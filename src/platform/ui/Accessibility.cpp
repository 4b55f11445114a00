#include "Accessibility.h"

#include "Primitives.h"
#include "ui/HostingWidget.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>

namespace ui::detail {
namespace {

bool isControl(const Node& node) {
  static const QStringList controls = {"button", "tapGesture", "toggle", "picker", "menu"};
  return controls.contains(node.primitive().role()) || hostedWidget(node);
}

bool holdsControl(const Node& node) {
  for (const auto& child : node.children())
    if (child->isInSight() && (isControl(*child) || holdsControl(*child))) return true;
  return false;
}

QAccessible::Role viewRole(const Node& node) {
  const Primitive& primitive = node.primitive();
  const QString role = primitive.role();
  if (role == u"text") return plainText(node).isEmpty() ? QAccessible::NoRole : QAccessible::StaticText;
  if (role == u"image") return primitive.label().isEmpty() ? QAccessible::NoRole : QAccessible::Graphic;
  if (role == u"button") return QAccessible::Button;
  // A tap on a view that holds controls of its own (around an editor) is a
  // group's, not a button's.
  if (role == u"tapGesture") return holdsControl(node) ? QAccessible::Grouping : QAccessible::Button;
  if (role == u"toggle") return QAccessible::CheckBox;
  if (role == u"picker") return QAccessible::ComboBox;
  if (role == u"menu") return QAccessible::ButtonMenu;
  if (role == u"progress") return QAccessible::ProgressBar;
  if (role == u"chart") return QAccessible::Chart;
  if (role == u"scrollView") return QAccessible::Pane;
  if (role == u"tabView") return QAccessible::PageTabList;
  if (primitive.isLazy()) return QAccessible::List;
  return QAccessible::NoRole;
}

// Views whose own children a client reaches: the rest are named by what they
// hold. A button that holds other controls (a card with its own buttons)
// shows them.
bool holdsViews(const Node& node) {
  const QString role = node.primitive().role();
  if (role == u"scrollView" || role == u"tabView" || node.primitive().isLazy()) return true;
  return (role == u"tapGesture" || role == u"button") && holdsControl(node);
}

bool isExposed(const Node& node) { return hostedWidget(node) || viewRole(node) != QAccessible::NoRole; }

// The views a client meets below `node`, in tree (and so layout) order.
void collectViews(const Node& node, std::vector<Node*>& views) {
  for (const auto& child : node.children()) {
    if (!child->isInSight()) continue;
    if (!isExposed(*child))
      collectViews(*child, views); // groups and wrappers: their frames may be empty
    else if (!child->frame().isEmpty())
      views.push_back(child.get());
  }
}

std::vector<Node*> viewsBelow(const Node& node) {
  std::vector<Node*> views;
  if (!hostedWidget(node)) collectViews(node, views);
  return views;
}

// The texts shown below `node`, else the names of its symbols.
QString contentName(const Node& node) {
  QStringList texts, symbols;
  std::function<void(const Node&)> collect = [&](const Node& at) {
    if (!at.isInSight()) return;
    if (at.primitive().role() == u"text") texts << plainText(at);
    if (at.primitive().role() == u"image" && !at.primitive().label().isEmpty())
      symbols << at.primitive().label();
    for (const auto& child : at.children()) collect(*child);
  };
  collect(node);
  texts.removeAll(QString());
  return (texts.isEmpty() ? symbols : texts).join(u' ');
}

QAccessibleInterface* interfaceFor(HostingWidget& host, Node& node);

// One painted view.
class ViewAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
  ViewAccessible(HostingWidget& host, Node& node)
      : host_(&host), token_(node.weak()), role_(viewRole(node)) {}

  Node* node() const {
    const auto token = token_.lock();
    return host_ && token ? token->node : nullptr;
  }
  bool isValid() const override { return node() != nullptr; }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return host_ ? host_->window()->windowHandle() : nullptr; }

  QAccessibleInterface* parent() const override {
    Node* at = node();
    if (!at) return nullptr;
    for (Node* above = at->parent(); above; above = above->parent())
      if (isExposed(*above)) return interfaceFor(*host_, *above);
    QWidget* surfaceWidget = host_->surfaceWidget(at->surface());
    return surfaceWidget ? QAccessible::queryAccessibleInterface(surfaceWidget) : nullptr;
  }
  int childCount() const override {
    Node* at = node();
    return at && holdsViews(*at) ? int(viewsBelow(*at).size()) : 0;
  }
  QAccessibleInterface* child(int index) const override {
    Node* at = node();
    if (!at || !holdsViews(*at)) return nullptr;
    const std::vector<Node*> views = viewsBelow(*at);
    return index >= 0 && index < int(views.size()) ? interfaceFor(*host_, *views[size_t(index)]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0, count = childCount(); i < count; ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0, count = childCount(); i < count; ++i)
      if (QAccessibleInterface* candidate = child(i); candidate && candidate->rect().contains(x, y))
        return candidate;
    return nullptr;
  }

  QString text(QAccessible::Text kind) const override {
    Node* at = node();
    if (!at) return {};
    if (kind == QAccessible::Value) return at->primitive().value();
    if (kind != QAccessible::Name) return {};
    if (role_ == QAccessible::StaticText) return plainText(*at);
    if (role_ == QAccessible::Graphic) return at->primitive().label();
    const QString label = at->primitive().label();
    if (!label.isEmpty() || (role_ != QAccessible::Button && holdsViews(*at))) return label;
    return contentName(*at);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    Node* at = node();
    if (!at) return {};
    const QRectF frame = at->frame();
    return QRect(host_->mapToGlobal(frame.topLeft().toPoint()), frame.size().toSize());
  }
  QAccessible::Role role() const override { return role_; }
  QAccessible::State state() const override {
    QAccessible::State state;
    Node* at = node();
    if (!at) {
      state.invalid = true;
      return state;
    }
    state.disabled = !at->environment().isEnabled;
    state.focusable = isFocusable(*at);
    state.focused = at->runtime().focusedNode() == at;
    state.offscreen = !isShown(*at);
    if (role_ == QAccessible::CheckBox) {
      state.checkable = true;
      state.checked = at->primitive().value() == u"1";
    }
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface && !actionNames().isEmpty())
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QStringList actionNames() const override {
    switch (role_) {
    case QAccessible::Button:
    case QAccessible::Grouping:
    case QAccessible::ComboBox:
    case QAccessible::ButtonMenu:
      return {pressAction()};
    case QAccessible::CheckBox:
      return {toggleAction(), pressAction()};
    default:
      return {};
    }
  }
  // As a click on the view: the view takes it, else the views around it.
  void doAction(const QString& name) override {
    Node* at = node();
    if (!at || !actionNames().contains(name)) return;
    Runtime& runtime = at->runtime();
    if (!runtime.tapFrom(*at, 1)) runtime.tapFrom(*at, 2);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  // The value a client was last told of, to tell it of changes.
  QString reportedValue;

private:
  QPointer<HostingWidget> host_;
  std::weak_ptr<NodeToken> token_;
  QAccessible::Role role_;
};

// The interfaces made for views, by their node's token, while the node lives.
struct Registered {
  std::weak_ptr<NodeToken> token;
  QAccessible::Id id;
};
std::map<const NodeToken*, Registered>& registry() {
  static std::map<const NodeToken*, Registered> interfaces;
  return interfaces;
}

void forgetEndedViews() {
  auto& interfaces = registry();
  for (auto it = interfaces.begin(); it != interfaces.end();) {
    if (!it->second.token.expired()) {
      ++it;
      continue;
    }
    QAccessible::deleteAccessibleInterface(it->second.id);
    it = interfaces.erase(it);
  }
}

QAccessibleInterface* interfaceFor(HostingWidget& host, Node& node) {
  if (QWidget* widget = hostedWidget(node)) return QAccessible::queryAccessibleInterface(widget);
  auto& interfaces = registry();
  if (const auto found = interfaces.find(node.token().get()); found != interfaces.end())
    if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second.id);
        known && known->isValid())
      return known;
  forgetEndedViews();
  auto* made = new ViewAccessible(host, node);
  interfaces[node.token().get()] = {node.weak(), QAccessible::registerAccessibleInterface(made)};
  return made;
}

QAccessible::Role surfaceRole(Surface::Kind kind) {
  switch (kind) {
  case Surface::Kind::window:
    return QAccessible::Client;
  case Surface::Kind::menu:
    return QAccessible::PopupMenu;
  default:
    return QAccessible::Dialog;
  }
}

// A hosting widget (the window's surface) or a presentation's surface widget.
class SurfaceAccessible final : public QAccessibleWidget {
public:
  SurfaceAccessible(QWidget* widget, HostingWidget* host, Surface::Kind kind)
      : QAccessibleWidget(widget, surfaceRole(kind)), host_(host) {}

  int childCount() const override { return int(children().size()); }
  QAccessibleInterface* child(int index) const override {
    const std::vector<QAccessibleInterface*> all = children();
    return index >= 0 && index < int(all.size()) ? all[size_t(index)] : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QAccessibleInterface*> all = children();
    const auto at = std::find(all.begin(), all.end(), child);
    return at == all.end() ? -1 : int(at - all.begin());
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const std::vector<QAccessibleInterface*> all = children();
    for (auto it = all.rbegin(); it != all.rend(); ++it) // the topmost first
      if ((*it)->rect().contains(x, y)) return *it;
    return nullptr;
  }
  QString text(QAccessible::Text kind) const override {
    const Surface* shown = surface();
    if (kind != QAccessible::Name || !shown || shown->kind() == Surface::Kind::window)
      return QAccessibleWidget::text(kind);
    return contentName(shown->root()).section(u' ', 0, 7); // a dialog is named by its first words
  }

private:
  const Surface* surface() const { return host_ ? host_->surfaceShownBy(widget()) : nullptr; }
  // The surface's views; the window's are followed by the presentations above it.
  std::vector<QAccessibleInterface*> children() const {
    std::vector<QAccessibleInterface*> all;
    const Surface* shown = surface();
    if (!shown) return all;
    for (Node* view : viewsBelow(shown->root())) all.push_back(interfaceFor(*host_, *view));
    if (shown->kind() != Surface::Kind::window) return all;
    const auto& surfaces = host_->runtime().surfaces();
    for (size_t i = 1; i < surfaces.size(); ++i)
      if (QWidget* presented = host_->surfaceWidget(*surfaces[i]))
        if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(presented))
          all.push_back(face);
    return all;
  }
  QPointer<HostingWidget> host_;
};

QAccessibleInterface* accessibleSurface(const QString& className, QObject* object) {
  if (className != u"QWidget") return nullptr;
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  auto* host = dynamic_cast<HostingWidget*>(widget);
  if (!host) host = dynamic_cast<HostingWidget*>(widget->parentWidget());
  const Surface* surface = host ? host->surfaceShownBy(widget) : nullptr;
  return surface ? new SurfaceAccessible(widget, host, surface->kind()) : nullptr;
}

} // namespace

void installAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(accessibleSurface);
    return true;
  }();
  (void)installed;
}

void notifyAccessibleFocus(HostingWidget& host, Node& node) {
  if (!QAccessible::isActive() || hostedWidget(node) || !isExposed(node))
    return; // hosted widgets tell their own
  QAccessibleEvent event(interfaceFor(host, node), QAccessible::Focus);
  QAccessible::updateAccessibility(&event);
}

void notifyAccessibleValues(HostingWidget& host) {
  if (!QAccessible::isActive()) return;
  forgetEndedViews();
  for (const auto& [token, registered] : registry()) {
    auto* view = static_cast<ViewAccessible*>(QAccessible::accessibleInterface(registered.id));
    if (!view || !view->isValid() || &view->node()->runtime() != &host.runtime()) continue;
    const QString value = view->text(QAccessible::Value);
    if (value == view->reportedValue) continue;
    view->reportedValue = value;
    if (view->role() == QAccessible::CheckBox) {
      QAccessible::State changed;
      changed.checked = true;
      QAccessibleStateChangeEvent event(view, changed);
      QAccessible::updateAccessibility(&event);
    } else {
      QAccessibleValueChangeEvent event(view, value);
      QAccessible::updateAccessibility(&event);
    }
  }
}

} // namespace ui::detail
