#include "ui/Runtime.h"

#include "Primitives.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cxxabi.h>
#include <functional>
#include <utility>

namespace ui {

PresentationDetent nextDetent(const std::vector<PresentationDetent>& detents, const PresentationDetent& current) {
  if (detents.empty()) return current;
  std::vector<PresentationDetent> byHeight = detents;
  std::stable_sort(byHeight.begin(), byHeight.end(),
                   [](const auto& a, const auto& b) { return a.heightFraction() < b.heightFraction(); });
  auto at = std::find(byHeight.begin(), byHeight.end(), current);
  if (at == byHeight.end() || ++at == byHeight.end()) return byHeight.front();
  return *at;
}

const std::vector<PresentationDetent>& Surface::detents(Kind kind, const SheetOptions& sheet,
                                                       const PopoverOptions& popover, Idiom idiom) {
  static const std::vector<PresentationDetent> none;
  if (kind == Kind::popover) return popover.detents;
  return idiom == Idiom::mac ? none : sheet.detents;
}

const std::vector<PresentationDetent>& Surface::detents() const {
  return detents(kind_, sheet_, popover_, environment_.idiom);
}

std::optional<PresentationDetent> Surface::detent() const {
  const auto& detents = this->detents();
  if (detents.empty()) return std::nullopt;
  auto listed = [&](const PresentationDetent& detent) {
    return std::find(detents.begin(), detents.end(), detent) != detents.end();
  };
  const auto& selection = kind_ == Kind::popover ? popover_.selection : sheet_.selection;
  if (selection) {
    const PresentationDetent selected = selection->get();
    if (listed(selected)) return selected;
  }
  if (chosenDetent_ && listed(*chosenDetent_)) return chosenDetent_;
  return *std::max_element(detents.begin(), detents.end(), [](const auto& a, const auto& b) {
    return a.heightFraction() < b.heightFraction();
  });
}

Runtime::Runtime(Element root, QSizeF windowSize, EnvironmentValues environment) : windowSize_(windowSize) {
  surfaces_.push_back(makeSurface(Surface::Kind::window, std::move(root), environment, 0));
  Node& mounted = window().root();
  events_.push_back([weak = mounted.weak()] {
    if (auto t = weak.lock(); t && t->node) t->node->primitive().appear(*t->node);
  });
  markDirty(mounted);
}

Runtime::~Runtime() {
  *alive_ = false;
  while (surfaces_.size() > 1) closeSurface(*surfaces_.back());
  unmount(window().root());
  events_.clear(); // disappear actions of a closing window do not run
}

std::unique_ptr<Surface> Runtime::makeSurface(Surface::Kind kind, Element content,
                                              const EnvironmentValues& environment, int depthBase) {
  auto surface = std::make_unique<Surface>();
  surface->kind_ = kind;
  surface->environment_ = environment;
  QString identity = content.primitive().identity();
  surface->root_ = std::make_unique<Node>(*this, *surface, nullptr, std::move(content), identity);
  surface->root_->depth_ = depthBase;
  return surface;
}

void Runtime::setWindowSize(QSizeF size) {
  if (size == windowSize_) return;
  windowSize_ = size;
  layoutNeeded_ = true;
  schedule();
}

void Runtime::markDirty(Node& node) {
  if (node.dirty_) return;
  node.dirty_ = true;
  dirty_.push_back(node.token_);
  schedule();
}

void Runtime::setNeedsLayout() {
  layoutNeeded_ = true;
  schedule();
}

void Runtime::defer(std::function<void()> action) { events_.push_back(std::move(action)); }
void Runtime::deferChange(std::function<void()> action) { changes_.push_back(std::move(action)); }

void Runtime::schedule() {
  if (scheduled_) return;
  scheduled_ = true;
  std::weak_ptr<bool> alive = alive_;
  foundation::MainQueue::async([this, alive] {
    if (alive.lock()) update();
  });
}

bool Runtime::hasPendingWork() const {
  return !dirty_.empty() || !events_.empty() || !changes_.empty() || layoutNeeded_;
}

void Runtime::update() {
  scheduled_ = false;
  int rounds = 0;
  while (hasPendingWork()) {
    if (++rounds > passLimit) {
      foundation::logLine("View updates did not settle after ", passLimit, " passes");
      dirty_.clear();
      events_.clear();
      changes_.clear();
      break;
    }
    runRound();
  }
  if (surfacesChanged_) {
    surfacesChanged_ = false;
    if (onSurfacesChanged) onSurfacesChanged();
  }
  auto areas = std::exchange(changedAreas_, {});
  if (std::exchange(changed_, false)) {
    if (onChanged) onChanged();
  } else if (onAreaChanged) {
    for (const auto& [surface, area] : areas) onAreaChanged(*surface, area);
  }
}

bool Runtime::runRound() {
  auto tokens = std::move(dirty_);
  dirty_.clear();
  std::vector<Node*> nodes;
  for (auto& token : tokens)
    if (auto t = token.lock(); t && t->node) nodes.push_back(t->node);
  std::stable_sort(nodes.begin(), nodes.end(), [](Node* a, Node* b) { return a->depth_ < b->depth_; });
  std::vector<std::weak_ptr<detail::NodeToken>> alive;
  for (Node* n : nodes) alive.push_back(n->token_);
  for (auto& token : alive)
    if (auto t = token.lock(); t && t->node && t->node->dirty_) rebuild(*t->node);

  auto events = std::move(events_);
  events_.clear();
  for (auto& event : events) event();
  auto changes = std::move(changes_);
  changes_.clear();
  for (auto& change : changes) change();

  if (dirty_.empty() && events_.empty() && changes_.empty() && layoutNeeded_) layout();
  return true;
}

void Runtime::rebuild(Node& node) {
  node.dirty_ = false;
  std::shared_ptr<const EnvironmentValues> base =
      node.parent_          ? node.parent_->environment_
      : node.baseEnvironment_ ? node.baseEnvironment_ // a surface's environment is set once
                            : std::make_shared<EnvironmentValues>(node.surface_.environment_);
  if (!node.primitive().transformsEnvironment()) {
    node.environment_ = base;
  } else if (base != node.baseEnvironment_ || node.environmentFrom_ != node.element_.primitivePointer()) {
    // A modifier given again over the same environment keeps its values, so
    // its children see no change.
    auto transformed = std::make_shared<EnvironmentValues>(*base);
    node.primitive().transformEnvironment(*transformed);
    node.environment_ = std::move(transformed);
    node.environmentFrom_ = node.element_.primitivePointer();
  }
  node.baseEnvironment_ = std::move(base);
  std::vector<Element> elements;
  {
    node.token_->partReads.clear();
    detail::ReaderScope reading(node.token_);
    elements = node.primitive().evaluate(node, node.element_.children());
  }
  if (onEvaluated) onEvaluated(node);
  reconcileChildren(node, std::move(elements));
  if (node.primitive().keptLayout(node)) {
    changedAreas_[&node.surface()] |= node.frame();
    return;
  }
  node.invalidateLayout();
  changed_ = true;
}

namespace {
// The type of the view whose body holds `node`, readable.
QString enclosingViewType(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (dynamic_cast<const detail::ViewPrimitiveBase*>(&n->primitive())) {
      const char* mangled = n->primitive().type().name();
      int status = 0;
      std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
      return QString::fromUtf8(status == 0 ? readable.get() : mangled);
    }
  return QStringLiteral("the root view");
}
} // namespace

void Runtime::reportDuplicateIdentity(const Node& parent, const QString& identity) {
  QString type = enclosingViewType(parent);
  foundation::logLine("Two sibling views share the id ", foundation::Private(identity), " in ", type);
  if (onIdentityConflict) onIdentityConflict(type, identity);
}

// A lazy row source checks the keys of its rows itself, made or not.
void Runtime::reportDuplicateIdentities(const Node& node, const std::vector<Element>& elements) {
  if (elements.size() < 2 || detail::lazyRowSource(node)) return;
  QSet<QString> seen;
  for (auto& element : elements) {
    QString identity = element.primitive().identity();
    if (identity.isEmpty()) continue;
    if (!seen.contains(identity)) {
      seen.insert(identity);
      continue;
    }
    reportDuplicateIdentity(node, identity);
  }
}

// Children keep their node while their identity holds: an explicit id, or
// else their position, and in both cases their type. A child given the same
// element tree again, over the same environment and with nothing of its own
// changed, is left as it is (neither evaluated nor laid out again).
void Runtime::reconcileChildren(Node& node, std::vector<Element> elements) {
  reportDuplicateIdentities(node, elements);
  auto old = std::move(node.children_);
  node.children_.clear();
  node.children_.reserve(elements.size());
  QHash<QString, size_t> byIdentity; // built on the first miss
  auto matches = [](const std::unique_ptr<Node>& candidate, const QString& identity, std::type_index type) {
    return candidate && candidate->key_ == identity && candidate->primitive().type() == type;
  };
  auto take = [&](const QString& identity, std::type_index type, size_t position) -> std::unique_ptr<Node> {
    if (position < old.size() && matches(old[position], identity, type)) return std::move(old[position]);
    if (identity.isEmpty()) return nullptr;
    if (byIdentity.isEmpty())
      for (size_t i = 0; i < old.size(); ++i)
        if (old[i] && !old[i]->key_.isEmpty()) byIdentity.insert(old[i]->key_, i);
    auto it = byIdentity.constFind(identity);
    if (it == byIdentity.constEnd() || !matches(old[*it], identity, type)) return nullptr;
    return std::move(old[*it]);
  };
  for (size_t i = 0; i < elements.size(); ++i) {
    auto& element = elements[i];
    QString identity = element.primitive().identity();
    auto child = take(identity, element.primitive().type(), i);
    if (child && !child->built_) {
      child->element_ = std::move(element);
      child->environment_ = node.environment_;
    } else if (child && isUnchanged(*child, element)) {
      // kept as it is
    } else if (child) {
      auto previous = child->element_.primitivePointer();
      child->element_ = std::move(element);
      rebuild(*child);
      child->primitive().updated(*child, *previous);
    } else {
      child = std::make_unique<Node>(*this, node.surface_, &node, std::move(element), identity);
      Node* container = &node;
      while (container->primitive().isGroup() && container->parent_) container = container->parent_;
      const Primitive& made = child->primitive();
      // A lazy row waits until layout finds it near the viewport, and shows
      // when it comes into sight; groups and empty views are built at once,
      // as they only hold rows.
      if (container->primitive().isLazy() && !made.isGroup() && !made.isEmpty()) {
        child->built_ = false;
        child->inSight_ = false;
        child->environment_ = node.environment_;
      } else {
        queueAppear(*child);
        rebuild(*child);
      }
    }
    node.children_.push_back(std::move(child));
  }
  for (auto& gone : old)
    if (gone) unmount(*gone);
}

// The same tree again, or a view equal to the one mounted, where neither the
// environment nor anything the node read has changed since.
bool Runtime::isUnchanged(const Node& child, const Element& element) const {
  if (child.dirty_ || child.baseEnvironment_ != child.parent_->environment_) return false;
  return child.element_.isSameTree(element) || element.primitive().equals(child.primitive());
}

namespace {
// Calls `f` on `node` and its descendants, parents first, leaving out lazy
// rows out of sight below it.
void visitInSight(Node& node, const std::function<void(Node&)>& f) {
  f(node);
  for (auto& child : node.children())
    if (child->isInSight()) visitInSight(*child, f);
}
} // namespace

// Views inside a lazy row out of sight appear when it is revealed.
void Runtime::queueAppear(Node& node) {
  if (!node.primitive().hasAppearAction()) return;
  for (Node* n = &node; n; n = n->parent_)
    if (!n->inSight_) return;
  events_.push_back([weak = node.weak()] {
    if (auto t = weak.lock(); t && t->node) t->node->primitive().appear(*t->node);
  });
}

void Runtime::reveal(Node& row) {
  if (row.inSight_ || !row.built_) return;
  row.inSight_ = true;
  visitInSight(row, [this](Node& node) { queueAppear(node); });
  schedule();
}

void Runtime::conceal(Node& row) {
  if (!row.inSight_) return;
  std::vector<std::weak_ptr<detail::NodeToken>> leaving;
  visitInSight(row, [&](Node& node) { leaving.push_back(node.weak()); });
  row.inSight_ = false;
  events_.push_back([leaving = std::move(leaving)] {
    for (auto& weak : leaving)
      if (auto t = weak.lock(); t && t->node) t->node->primitive().disappear(*t->node);
  });
  schedule();
}

void Runtime::buildRow(Node& row) {
  if (row.built_) return;
  row.built_ = true;
  rebuild(row);
}

Node& Runtime::makeRow(Node& source, int index) {
  auto& made = source.local<detail::MadeRows>();
  auto& rows = static_cast<const detail::RowSourcePrimitive&>(source.primitive());
  // What the row's content reads is read by the source, as when it
  // evaluates its made rows: a change re-evaluates the source and the row.
  Element element = [&] {
    detail::ReaderScope reading(source.token_);
    return rows.row(index);
  }();
  QString identity = element.primitive().identity();
  auto child = std::make_unique<Node>(*this, source.surface_, &source, std::move(element), identity);
  child->inSight_ = false;
  Node& row = *child;
  auto at = std::lower_bound(made.indices.begin(), made.indices.end(), index);
  source.children_.insert(source.children_.begin() + (at - made.indices.begin()), std::move(child));
  made.indices.insert(at, index);
  rebuild(row);
  return row;
}

// Views out of sight never appeared (or disappeared when they left).
void Runtime::unmount(Node& node) {
  if (!node.inSight_) return;
  node.primitive().disappear(node);
  for (auto& child : node.children_) unmount(*child);
}

void Runtime::layout() {
  layoutNeeded_ = false;
  for (size_t i = 0; i < surfaces_.size(); ++i) layoutSurface(*surfaces_[i]);
  changed_ = true;
}

void Runtime::layoutSurface(Surface& surface) {
  Node& root = surface.root();
  const double w = windowSize_.width(), h = windowSize_.height();
  QRectF frame;
  switch (surface.kind_) {
  case Surface::Kind::window:
    frame = QRectF(0, 0, w, h);
    break;
  case Surface::Kind::sheet: {
    const double width = std::min(w, 600.0);
    const std::optional<PresentationDetent> detent = surface.detent();
    const double room = std::max(0.0, h - 40);
    double height = room;
    if (detent)
      height = std::min(h, detent->heightFraction() * h);
    else if (surface.environment_.idiom == Idiom::mac)
      height = std::min(room, root.sizeThatFits({width, std::nullopt}).height());
    frame = QRectF((w - width) / 2, detent ? h - height : 20, width, height);
    break;
  }
  case Surface::Kind::alert:
  case Surface::Kind::confirmationDialog: {
    double width = surface.kind_ == Surface::Kind::alert ? 270 : 300;
    QSizeF size = root.sizeThatFits({width, std::nullopt});
    frame = QRectF((w - width) / 2, (h - size.height()) / 2, width, size.height());
    break;
  }
  case Surface::Kind::popover:
  case Surface::Kind::menu: {
    const std::optional<PresentationDetent> detent = surface.detent();
    QSizeF size;
    if (detent) {
      const double height = std::min(h, detent->heightFraction() * h);
      size = QSizeF(root.sizeThatFits({std::nullopt, height}).width(), height);
    } else {
      size = root.sizeThatFits({});
    }
    size = size.boundedTo(windowSize_);
    QRectF anchor = surface.presenter_ ? surface.presenter_->frame() : QRectF();
    QPointF origin;
    if (surface.kind_ == Surface::Kind::menu) {
      origin = surface.anchorPoint_;
    } else {
      const double arrow = 10;
      switch (surface.popover_.arrowEdge) {
      case Edge::top:
        origin = {anchor.center().x() - size.width() / 2, anchor.bottom() + arrow};
        break;
      case Edge::bottom:
        origin = {anchor.center().x() - size.width() / 2, anchor.top() - arrow - size.height()};
        break;
      case Edge::leading:
        origin = {anchor.right() + arrow, anchor.center().y() - size.height() / 2};
        break;
      case Edge::trailing:
        origin = {anchor.left() - arrow - size.width(), anchor.center().y() - size.height() / 2};
        break;
      }
    }
    origin.setX(std::clamp(origin.x(), 0.0, std::max(0.0, w - size.width())));
    origin.setY(std::clamp(origin.y(), 0.0, std::max(0.0, h - size.height())));
    frame = QRectF(origin, size);
    break;
  }
  }
  surface.frame_ = frame;
  // The content sits centred on its surface, as a window centres its view;
  // content taller than its popover shows its top (a sheet's content
  // scrolls within it).
  const QSizeF size = root.sizeThatFits({frame.width(), frame.height()});
  const bool showsTop = surface.kind_ != Surface::Kind::window && size.height() > frame.height();
  root.place(aligned(size, frame, showsTop ? Alignment::top : Alignment::center));
}

Surface& Runtime::openSurface(Node& presenter, Surface::Kind kind, Element content,
                              std::function<void()> dismiss) {
  EnvironmentValues environment = presenter.environment();
  environment.dismiss = DismissAction{dismiss};
  environment.isEnabled = true;
  auto surface = makeSurface(kind, std::move(content), environment, presenter.depth_ + 1);
  surface->presenter_ = &presenter;
  surface->dismiss_ = std::move(dismiss);
  surface->anchorPoint_ = presenter.frame().bottomLeft();
  Surface& opened = *surface;
  surfaces_.push_back(std::move(surface));
  events_.push_back([weak = opened.root_->weak()] {
    if (auto t = weak.lock(); t && t->node) t->node->primitive().appear(*t->node);
  });
  rebuild(opened.root());
  surfacesChanged_ = true;
  layoutNeeded_ = true;
  return opened;
}

void Runtime::configureSurface(Surface& surface, SheetOptions sheet, PopoverOptions popover, QPointF anchor,
                               std::function<void()> cancel) {
  surface.sheet_ = std::move(sheet);
  surface.popover_ = std::move(popover);
  if (!anchor.isNull()) surface.anchorPoint_ = anchor;
  surface.cancel_ = std::move(cancel);
  setNeedsLayout();
}

void Runtime::selectDetent(Surface& surface, const PresentationDetent& detent) {
  surface.chosenDetent_ = detent;
  const auto& selection = surface.kind_ == Surface::Kind::popover ? surface.popover_.selection
                                                                  : surface.sheet_.selection;
  if (selection) selection->set(detent);
  setNeedsLayout();
}

// Presentations wrap their content in the same decoration every time, so the
// root keeps its type and the content below reconciles as usual.
void Runtime::updateSurfaceContent(Surface& surface, Element content) {
  Node& root = *surface.root_;
  Q_ASSERT(root.primitive().type() == content.primitive().type());
  auto previous = root.element_.primitivePointer();
  root.element_ = std::move(content);
  rebuild(root);
  root.primitive().updated(root, *previous);
}

void Runtime::closeSurface(Surface& surface) {
  // Presentations opened from inside this one close with it.
  for (size_t i = surfaces_.size(); i-- > 1;) {
    Surface& other = *surfaces_[i];
    if (&other != &surface && other.presenter_ && &other.presenter_->surface() == &surface) {
      closeSurface(other);
      i = std::min(i, surfaces_.size());
    }
  }
  unmount(surface.root());
  auto it = std::find_if(surfaces_.begin(), surfaces_.end(), [&](auto& s) { return s.get() == &surface; });
  if (it != surfaces_.end()) surfaces_.erase(it);
  surfacesChanged_ = true;
  layoutNeeded_ = true;
  changed_ = true;
  schedule();
}

Surface* Runtime::surfacePresentedBy(const Node& presenter, Surface::Kind kind) const {
  for (auto& surface : surfaces_)
    if (surface->presenter_ == &presenter && surface->kind_ == kind) return surface.get();
  return nullptr;
}

bool Runtime::isOpen(const Surface* surface) const {
  return std::any_of(surfaces_.begin(), surfaces_.end(), [&](const auto& open) { return open.get() == surface; });
}

// --- input -------------------------------------------------------------------

namespace {
Node* hitTestNode(Node& node, QPointF point) {
  const Primitive& primitive = node.primitive();
  if (primitive.blocksHitTesting() || !node.isInSight()) return nullptr;
  if (dynamic_cast<const detail::ClippingPrimitive*>(&primitive) && !node.frame().contains(point))
    return nullptr;
  QPointF inner = primitive.contentPoint(node, point);
  auto order = detail::paintOrder(node);
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (Node* hit = hitTestNode(**it, inner)) return hit;
  if (primitive.hits(node, inner)) return &node;
  return nullptr;
}

// The innermost scroll view along `axis` under the point. Nothing lies under
// the point inside a view that clips it away (a tab view's other pages, laid
// out beside the shown one).
Node* deepestScrollView(Node& node, QPointF point, Axis axis) {
  const std::optional<Axis> scrolls = detail::scrollAxis(node);
  const bool clips = dynamic_cast<const detail::ClippingPrimitive*>(&node.primitive());
  if (!node.isInSight() || (clips && !node.frame().contains(point))) return nullptr;
  for (auto& child : node.children())
    if (Node* found = deepestScrollView(*child, point, axis)) return found;
  return scrolls == axis ? &node : nullptr;
}
} // namespace

Node* Runtime::hitTest(QPointF point) const {
  Surface& top = topSurface();
  if (!top.frame().contains(point)) return nullptr;
  return hitTestNode(top.root(), point);
}

bool Runtime::tap(QPointF point, int count) {
  pointer_ = point;
  Surface& top = topSurface();
  if (!top.frame().contains(point)) {
    if (top.kind() == Surface::Kind::popover || top.kind() == Surface::Kind::menu) {
      top.dismiss();
      return true;
    }
    if (top.isModal()) return false;
  }
  Node* hit = hitTest(point);
  return hit && tapFrom(*hit, count);
}

bool Runtime::tapFrom(Node& node, int count) {
  for (Node* n = &node; n; n = n->parent()) {
    if (detail::isFocusable(*n)) setFocus(n);
    if (n->primitive().tap(*n, count)) return true;
  }
  return false;
}

bool Runtime::secondaryClick(QPointF point) {
  for (Node* node = hitTest(point); node; node = node->parent())
    if (node->primitive().role() == QLatin1String("contextMenu")) {
      auto& local = node->local<detail::ContextMenuOpen>();
      local.at = point;
      local.requested = true;
      node->invalidate();
      return true;
    }
  return false;
}

void Runtime::hover(QPointF point) {
  pointer_ = point;
  Node* target = nullptr;
  for (Node* node = hitTest(point); node; node = node->parent())
    if (node->primitive().role() == QLatin1String("hover")) {
      target = node;
      break;
    }
  auto previous = hovered_.lock();
  Node* previousNode = previous ? previous->node : nullptr;
  if (previousNode == target) return;
  if (previousNode) detail::setHovering(*previousNode, false);
  hovered_ = target ? target->weak() : std::weak_ptr<detail::NodeToken>();
  if (target) detail::setHovering(*target, true);
}

// Each direction of the wheel scrolls the innermost view that scrolls that
// way, so a vertical wheel over a horizontal strip scrolls the page around it.
void Runtime::scroll(QPointF point, double deltaY, double deltaX) {
  pointer_ = point;
  const std::pair<Axis, QPointF> moves[] = {{Axis::vertical, {0, deltaY}}, {Axis::horizontal, {deltaX, 0}}};
  for (const auto& [axis, delta] : moves) {
    if (delta.isNull()) continue;
    if (Node* scrollView = deepestScrollView(topSurface().root(), point, axis)) {
      detail::scrollBy(*scrollView, delta);
      setNeedsLayout();
    }
  }
}

bool Runtime::scrollByKey(int qtKey) {
  Surface& top = topSurface();
  Node* view = nullptr;
  if (Node* focused = focusedNode(); focused && &focused->surface() == &top)
    for (Node* n = focused->parent(); n && !view; n = n->parent())
      if (detail::scrollAxis(*n) == Axis::vertical) view = n;
  if (!view && pointer_) view = deepestScrollView(top.root(), *pointer_, Axis::vertical);
  if (!view) return false;
  const double line = 40;
  const double page = std::max(line, view->frame().height() - line);
  const double whole = 1e9; // the offset stops at the content's ends
  const double delta = qtKey == Qt::Key_Up         ? -line
                       : qtKey == Qt::Key_Down     ? line
                       : qtKey == Qt::Key_PageUp   ? -page
                       : qtKey == Qt::Key_PageDown ? page
                       : qtKey == Qt::Key_Home     ? -whole
                                                   : whole;
  detail::scrollBy(*view, {0, delta});
  setNeedsLayout();
  return true;
}

Node* Runtime::focusedNode() const {
  auto token = focused_.lock();
  return token ? token->node : nullptr;
}

// The enabled focusable views of a surface in layout order: by their
// vertical centre, then from the leading edge, so Tab goes from the title to
// the text wherever the tree holds them.
std::vector<Node*> Runtime::focusableNodes(const Surface& surface) const {
  std::vector<Node*> result;
  std::function<void(Node&)> visit = [&](Node& node) {
    if (node.primitive().blocksHitTesting()) return;
    if (detail::isFocusable(node) && node.environment().isEnabled) result.push_back(&node);
    for (auto& child : node.children()) visit(*child);
  };
  visit(surface.root());
  std::stable_sort(result.begin(), result.end(), [](const Node* a, const Node* b) {
    const QPointF p = a->frame().center(), q = b->frame().center();
    return p.y() != q.y() ? p.y() < q.y() : p.x() < q.x();
  });
  return result;
}

namespace {
// The shown, enabled "Close" or "Cancel" title of a sheet's or popover's
// button (a tap from it reaches the button).
Node* closeTitle(const Surface& surface) {
  Node* found = nullptr;
  std::function<void(Node&)> visit = [&](Node& node) {
    if (found || !node.isInSight() || node.primitive().blocksHitTesting()) return;
    const QString& label = node.primitive().label();
    if (node.primitive().role() == QLatin1String("text") && (label == u"Close" || label == u"Cancel") &&
        node.environment().isEnabled && !node.frame().isEmpty())
      found = &node;
    for (auto& child : node.children()) visit(*child);
  };
  visit(surface.root());
  return found;
}
} // namespace

void Runtime::setFocus(Node* node, bool shown) {
  Node* previous = focusedNode();
  shown = shown && node;
  if (shown != focusShown_) {
    focusShown_ = shown;
    changed_ = true;
    schedule();
  }
  if (previous == node) return;
  focused_ = node ? node->weak() : std::weak_ptr<detail::NodeToken>();
  auto within = [](Node* inner, Node* outer) {
    for (Node* n = inner; n; n = n->parent())
      if (n == outer) return true;
    return false;
  };
  for (Node* n = previous; n; n = n->parent())
    if (!within(node, n)) detail::focusChanged(*n, false);
  for (Node* n = node; n; n = n->parent()) detail::focusChanged(*n, true);
  // The keys follow the focus: into the view's own widget, else away from
  // the widget of the view that had it, so they reach the runtime.
  if (QWidget* widget = node ? hostedWidget(*node) : nullptr) {
    widget->setFocus(Qt::OtherFocusReason);
  } else if (QWidget* had = previous ? hostedWidget(*previous) : nullptr; had && had->hasFocus() && hostWidgetFor) {
    hostWidgetFor(window())->setFocus(Qt::OtherFocusReason);
  }
  changed_ = true;
  schedule(); // a pass that repaints: the ring moves
  if (onFocusChanged) onFocusChanged(node);
}

bool Runtime::key(int qtKey) {
  Surface& top = topSurface();
  switch (qtKey) {
  case Qt::Key_Escape:
    if (&top == &window()) return detail::runShortcut(top.root(), KeyboardShortcut::cancelAction);
    // Escape does what the presentation's own Close or Cancel button does.
    if (top.cancel_) {
      top.cancel_();
    } else if (Node* close = closeTitle(top)) {
      tapFrom(*close);
    } else if (top.dismissesInteractively()) {
      top.dismiss();
    }
    return true;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: {
    // Where a surface holds text inputs Tab goes among them (from a title to
    // its text, past the buttons between); elsewhere among its controls.
    auto nodes = focusableNodes(top);
    const auto typing = [](const Node* n) { return detail::isTextInput(*n); };
    if (std::any_of(nodes.begin(), nodes.end(), typing)) std::erase_if(nodes, std::not_fn(typing));
    if (nodes.empty()) return false;
    auto it = std::find(nodes.begin(), nodes.end(), focusedNode());
    long index = it == nodes.end() ? -1 : long(it - nodes.begin());
    long count = long(nodes.size());
    index = qtKey == Qt::Key_Tab ? (index + 1) % count : (index <= 0 ? count - 1 : index - 1);
    setFocus(nodes[size_t(index)], true);
    return true;
  }
  case Qt::Key_Return:
  case Qt::Key_Enter:
    if (detail::runShortcut(top.root(), KeyboardShortcut::defaultAction)) return true;
    [[fallthrough]];
  case Qt::Key_Space:
    if (Node* focused = focusedNode(); focused && &focused->surface() == &top)
      return focused->primitive().tap(*focused, 1);
    return false;
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
  case Qt::Key_Home:
  case Qt::Key_End:
    return scrollByKey(qtKey);
  default:
    return false;
  }
}

} // namespace ui
