#include "ui/HostingWidget.h"

#include "Primitives.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

namespace ui {

void paintSurface(const Surface& surface, QPainter& painter) {
  painter.save();
  painter.translate(-surface.frame().topLeft());
  surface.root().paint(painter);
  painter.restore();
}

namespace {
// A presentation's own surface. Mouse input goes to the hosting widget,
// which routes it by window coordinates; hosted widgets on it still get theirs.
class SurfaceWidget final : public QWidget {
public:
  SurfaceWidget(const Surface& surface, QWidget* parent) : QWidget(parent), surface_(surface) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintSurface(surface_, painter);
  }

private:
  const Surface& surface_;
};
} // namespace

HostingWidget::HostingWidget(Element root, EnvironmentValues environment, QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  runtime_ = std::make_unique<Runtime>(std::move(root), QSizeF(size()), std::move(environment));
  runtime_->hostWidgetFor = [this](const Surface& surface) { return widgetFor(surface); };
  runtime_->onSurfacesChanged = [this] { syncSurfaces(); };
  runtime_->onChanged = [this] {
    syncSurfaces();
    update();
    for (auto& [surface, widget] : surfaceWidgets_) widget->update();
  };
  runtime_->update();
}

HostingWidget::~HostingWidget() { runtime_.reset(); }

QWidget* HostingWidget::widgetFor(const Surface& surface) {
  if (&surface == &runtime_->window()) return this;
  auto it = surfaceWidgets_.find(&surface);
  if (it != surfaceWidgets_.end()) return it->second;
  auto* widget = new SurfaceWidget(surface, this);
  widget->setGeometry(surface.frame().toAlignedRect());
  widget->show();
  surfaceWidgets_[&surface] = widget;
  return widget;
}

void HostingWidget::syncSurfaces() {
  std::map<const Surface*, QWidget*> open;
  for (size_t i = 1; i < runtime_->surfaces().size(); ++i) {
    const Surface& surface = *runtime_->surfaces()[i];
    QWidget* widget = widgetFor(surface);
    widget->setGeometry(surface.frame().toAlignedRect());
    widget->raise();
    open[&surface] = widget;
  }
  for (auto& [surface, widget] : surfaceWidgets_)
    if (!open.count(surface)) delete widget;
  surfaceWidgets_ = std::move(open);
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
  for (auto& surface : runtime_->surfaces())
    if (surface->isModal()) {
      painter.fillRect(rect(), QColor(0, 0, 0, 50));
      break;
    }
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
