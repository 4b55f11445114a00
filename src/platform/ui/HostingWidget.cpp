#include "ui/HostingWidget.h"

#include "Accessibility.h"
#include "Primitives.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>

namespace ui {

void paintSurface(const Surface& surface, QPainter& painter) {
  painter.save();
  painter.translate(-surface.frame().topLeft());
  surface.root().paint(painter);
  painter.restore();
}

namespace {
// A presentation's own surface. It takes no mouse input itself: that passes
// on to the hosting widget, which routes it by window coordinates; hosted
// widgets on it get theirs. A surface can close in the middle of an event (a
// menu item's click), and its widget goes only at the next pass: until then
// it paints nothing.
class SurfaceWidget final : public QWidget {
public:
  SurfaceWidget(const Runtime& runtime, const Surface& surface, QWidget* parent)
      : QWidget(parent), runtime_(runtime), surface_(&surface) {
    setMouseTracking(true); // pointer moves pass on too
  }

protected:
  void paintEvent(QPaintEvent*) override {
    if (!runtime_.isOpen(surface_)) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSurface(*surface_, painter);
  }

private:
  const Runtime& runtime_;
  const Surface* surface_;
};

bool isClipping(const Node& node) { return dynamic_cast<const detail::ClippingPrimitive*>(&node.primitive()); }

// Where a view and its children paint: their frames, cut by the clips among
// them; nothing for a view out of sight.
QRectF paintedBounds(const Node& node) {
  if (!node.isInSight()) return {};
  if (isClipping(node)) return node.frame();
  QRectF bounds = node.frame().isEmpty() ? QRectF() : node.frame();
  for (Node* child : detail::paintOrder(node))
    if (const QRectF inner = paintedBounds(*child); !inner.isEmpty()) bounds |= inner;
  return bounds;
}

// Where a view and its children take clicks: the frames of those that paint
// content and test hits, cut by the clips among them.
QRegion hitRegion(const Node& node) {
  if (!node.isInSight() || node.primitive().blocksHitTesting()) return {};
  QRegion hits = node.primitive().hitRegion(node);
  for (Node* child : detail::paintOrder(node)) hits |= hitRegion(*child);
  return isClipping(node) ? hits & node.frame().toAlignedRect() : hits;
}

bool hitTestable(const Node& node) {
  for (const Node* n = &node; n; n = n->parent())
    if (n->primitive().blocksHitTesting()) return false;
  return true;
}

// The views the tree paints over a hosted widget's node: those after it in
// the paint order of each of its ancestors that meet its visible part, and
// where among them clicks are taken, in window coordinates.
struct Covering {
  std::vector<std::weak_ptr<detail::NodeToken>> views;
  QRegion hits;
};

Covering coveringOf(const Node& hosted) {
  Covering covering;
  const QRectF shown = detail::visibleRect(hosted) & hosted.frame();
  if (shown.isEmpty()) return covering;
  for (const Node *inner = &hosted, *outer = hosted.parent(); outer; inner = outer, outer = outer->parent()) {
    const std::vector<Node*> order = detail::paintOrder(*outer);
    const auto at = std::find(order.begin(), order.end(), inner);
    if (at == order.end()) continue;
    for (auto above = std::next(at); above != order.end(); ++above) {
      if (!paintedBounds(**above).intersects(shown)) continue;
      covering.views.push_back((*above)->weak());
      if (hitTestable(*outer)) covering.hits |= hitRegion(**above) & shown.toAlignedRect();
    }
  }
  return covering;
}

// Puts `widget` right above its sibling `below`.
void stackRightAbove(QWidget* widget, QWidget* below) {
  const QObjectList& siblings = below->parentWidget()->children();
  for (qsizetype i = siblings.indexOf(below) + 1; i < siblings.size(); ++i)
    if (auto* next = qobject_cast<QWidget*>(siblings[i])) {
      if (next == widget) return;
      break;
    }
  widget->stackUnder(below);
  below->stackUnder(widget);
}

} // namespace

// Paints, right above a hosted widget and within its frame and mask, the
// views that the tree paints over it. Clicks pass through to the widget,
// except where a covering view takes them: a pane there hands them to the
// hosting widget, which routes them to that view.
class HostingWidget::Cover final : public QWidget {
public:
  explicit Cover(QWidget* hosted)
      : QWidget(hosted->parentWidget()), hosted_(hosted), catcher_(new QWidget(hosted->parentWidget())) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    catcher_->setMouseTracking(true); // pointer moves pass on too
  }
  ~Cover() override { delete catcher_.data(); }
  QWidget* hosted() const { return hosted_; }

  void cover(const Surface& surface, Covering covering) {
    views_ = std::move(covering.views);
    origin_ = surface.frame().topLeft() + hosted_->pos();
    const QRegion shape = hosted_->mask().isEmpty() ? QRegion(hosted_->rect()) : hosted_->mask();
    for (QWidget* pane : {static_cast<QWidget*>(this), catcher_.data()}) pane->setGeometry(hosted_->geometry());
    setMask(shape);
    const QRegion hits = covering.hits.translated(-origin_.toPoint()) & shape;
    catcher_->setMask(hits);
    catcher_->setVisible(!hits.isEmpty());
    stackRightAbove(this, hosted_);
    stackRightAbove(catcher_, this);
    show();
    update();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-origin_);
    for (const auto& view : views_)
      if (auto token = view.lock(); token && token->node) token->node->paint(painter);
  }

private:
  QPointer<QWidget> hosted_;
  QPointer<QWidget> catcher_;
  std::vector<std::weak_ptr<detail::NodeToken>> views_;
  QPointF origin_; // the top-left corner, in window coordinates
};

// A pane over everything below the presentation above it: it dims what it
// covers (or leaves it as it is), and takes the clicks meant for the hosted
// widgets there, passing them on to the hosting widget, which routes them to
// the presentation.
class HostingWidget::Backdrop final : public QWidget {
public:
  Backdrop(QColor tint, QWidget* parent) : QWidget(parent), tint_(tint) {
    setMouseTracking(true); // pointer moves pass on too
    hide();
  }
  // Shows it right under `above`, or hides it without one.
  void cover(QWidget* above) {
    if (!above) {
      hide();
      return;
    }
    setGeometry(parentWidget()->rect());
    stackUnder(above);
    show();
  }

protected:
  void paintEvent(QPaintEvent*) override {
    if (tint_.alpha() > 0) QPainter(this).fillRect(rect(), tint_);
  }

private:
  QColor tint_;
};

HostingWidget::HostingWidget(Element root, EnvironmentValues environment, QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  dim_ = new Backdrop(QColor(0, 0, 0, 50), this);
  shield_ = new Backdrop(Qt::transparent, this);
  if (auto* application = qobject_cast<QApplication*>(QCoreApplication::instance()))
    focusWatch_ = connect(application, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget*) { placeFocus(false); });
  runtime_ = std::make_unique<Runtime>(std::move(root), QSizeF(size()), std::move(environment));
  runtime_->hostWidgetFor = [this](const Surface& surface) { return widgetFor(surface); };
  runtime_->onSurfacesChanged = [this] { syncSurfaces(); };
  runtime_->onChanged = [this] {
    syncSurfaces();
    syncCovers();
    update();
    for (auto& [surface, widget] : surfaceWidgets_) widget->update();
    detail::notifyAccessibleValues(*this);
  };
  runtime_->onFocusChanged = [this](Node* node) {
    if (node) detail::notifyAccessibleFocus(*this, *node);
  };
  detail::installAccessibility();
  runtime_->onAreaChanged = [this](const Surface& surface, const QRectF& area) {
    const auto it = surfaceWidgets_.find(&surface);
    QWidget* widget = &surface == &runtime_->window() ? this : it != surfaceWidgets_.end() ? it->second : nullptr;
    if (widget) widget->update(area.translated(-surface.frame().topLeft()).toAlignedRect());
  };
  runtime_->update();
}

HostingWidget::~HostingWidget() {
  disconnect(focusWatch_);
  top_ = nullptr;
  runtime_.reset();
}

QWidget* HostingWidget::widgetFor(const Surface& surface) {
  if (&surface == &runtime_->window()) return this;
  auto it = surfaceWidgets_.find(&surface);
  if (it != surfaceWidgets_.end()) return it->second;
  auto* widget = new SurfaceWidget(*runtime_, surface, this);
  widget->setGeometry(surface.frame().toAlignedRect());
  surfaceWidgets_[&surface] = widget; // before it shows, so accessibility knows it for a surface
  widget->show();
  return widget;
}

QWidget* HostingWidget::surfaceWidget(const Surface& surface) {
  if (&surface == &runtime_->window()) return this;
  const auto it = surfaceWidgets_.find(&surface);
  return it == surfaceWidgets_.end() ? nullptr : it->second;
}

const Surface* HostingWidget::surfaceShownBy(const QWidget* widget) const {
  if (!runtime_) return nullptr;
  if (widget == this) return &runtime_->window();
  for (const auto& [surface, shown] : surfaceWidgets_)
    if (shown == widget) return runtime_->isOpen(surface) ? surface : nullptr;
  return nullptr;
}

void HostingWidget::syncSurfaces() {
  std::map<const Surface*, QWidget*> open;
  for (size_t i = 1; i < runtime_->surfaces().size(); ++i) {
    const Surface& surface = *runtime_->surfaces()[i];
    QWidget* widget = widgetFor(surface);
    widget->setGeometry(surface.frame().toAlignedRect());
    open[&surface] = widget;
  }
  std::swap(surfaceWidgets_, open);
  restack();
  for (auto& [surface, widget] : open)
    if (!surfaceWidgets_.count(surface)) delete widget;
}

// Bottom to top: the window with its hosted widgets, the presentations in the
// order they opened, the dim right under the topmost modal one and the shield
// right under the topmost one. A widget that comes onto the window later is
// put back under them.
void HostingWidget::restack() {
  QWidget* const previousTop = top_;
  QWidget* topModal = nullptr;
  top_ = nullptr;
  for (size_t i = 1; i < runtime_->surfaces().size(); ++i) {
    const Surface& surface = *runtime_->surfaces()[i];
    auto it = surfaceWidgets_.find(&surface);
    if (it == surfaceWidgets_.end()) continue;
    it->second->raise();
    top_ = it->second;
    if (surface.isModal()) topModal = top_;
  }
  dim_->cover(topModal);
  shield_->cover(top_);
  placeFocus(top_ != previousTop);
}

// Hosted widgets that nothing is painted over get no cover.
void HostingWidget::syncCovers() {
  std::vector<QPointer<Cover>> kept;
  auto coverOf = [&](QWidget* hosted) -> Cover* {
    for (const QPointer<Cover>& cover : covers_)
      if (cover && cover->hosted() == hosted && cover->parentWidget() == hosted->parentWidget()) return cover;
    return new Cover(hosted);
  };
  for (const auto& surface : runtime_->surfaces()) {
    const QObjectList children = widgetFor(*surface)->children();
    for (QObject* child : children) {
      auto* widget = qobject_cast<QWidget*>(child);
      Node* node = widget && !widget->isHidden() ? detail::hostedNode(*widget) : nullptr;
      if (!node) continue;
      Covering covering = coveringOf(*node);
      if (covering.views.empty()) continue;
      Cover* cover = coverOf(widget);
      cover->cover(*surface, std::move(covering));
      kept.emplace_back(cover);
    }
  }
  for (const QPointer<Cover>& cover : covers_)
    if (cover && std::find(kept.begin(), kept.end(), cover) == kept.end()) delete cover.data();
  covers_ = std::move(kept);
}

bool HostingWidget::isCovered(const QWidget* widget) const {
  return top_ && widget && widget != this && isAncestorOf(widget) && !top_->isAncestorOf(widget);
}

// The keyboard focus never rests on a covered widget: it moves to this one.
// When what covers changes, it goes back to the runtime's focused view or to
// the widget it was taken from, whichever is uncovered and on show.
void HostingWidget::placeFocus(bool coverChanged) {
  if (QWidget* focused = window()->focusWidget(); isCovered(focused)) {
    if (!focusTakenFrom_) focusTakenFrom_ = focused;
    setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!coverChanged) return;
  Node* node = runtime_->focusedNode();
  for (QWidget* candidate : {node ? hostedWidget(*node) : nullptr, focusTakenFrom_.data()})
    if (candidate && !isCovered(candidate) && candidate->isVisible() && candidate->isEnabled()) {
      focusTakenFrom_ = nullptr;
      candidate->setFocus(Qt::OtherFocusReason);
      return;
    }
}

QImage HostingWidget::renderToImage(qreal devicePixelRatio) {
  runtime_->update();
  QImage image((QSizeF(size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(devicePixelRatio);
  image.fill(Qt::white);
  render(&image);
  return image;
}

void HostingWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), Color::systemBackground.value);
  paintSurface(runtime_->window(), painter);
}

void HostingWidget::resizeEvent(QResizeEvent*) {
  runtime_->setWindowSize(QSizeF(size()));
  runtime_->update();
}

void HostingWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    runtime_->secondaryClick(event->position());
    return;
  }
  if (Node* button = detail::enclosingButton(runtime_->hitTest(event->position()))) {
    detail::setPressed(*button, true);
    pressed_ = button->weak();
  }
}

void HostingWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (auto token = pressed_.lock(); token && token->node) detail::setPressed(*token->node, false);
  pressed_.reset();
  runtime_->tap(event->position(), 1);
}

void HostingWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) runtime_->tap(event->position(), 2);
}

void HostingWidget::mouseMoveEvent(QMouseEvent* event) { runtime_->hover(event->position()); }

void HostingWidget::wheelEvent(QWheelEvent* event) {
  QPointF delta =
      event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 2 : QPointF(event->pixelDelta());
  runtime_->scroll(event->position(), -delta.y(), -delta.x());
}

void HostingWidget::keyPressEvent(QKeyEvent* event) {
  if (!runtime_->key(event->key())) QWidget::keyPressEvent(event);
}

bool HostingWidget::event(QEvent* event) {
  if (event->type() == QEvent::ChildAdded && top_) restack();
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    for (Node* node = runtime_->hitTest(help->pos()); node; node = node->parent())
      if (node->primitive().role() == QLatin1String("help") && !node->primitive().label().isEmpty()) {
        // Help texts can carry the user's words: shown as written, never read as markup.
        QToolTip::showText(help->globalPos(),
                           Qt::convertFromPlainText(node->primitive().label(), Qt::WhiteSpacePre), this);
        return true;
      }
    QToolTip::hideText();
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      if (runtime_->key(key->key())) return true;
    }
  }
  return QWidget::event(event);
}

} // namespace ui
