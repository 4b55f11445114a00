#pragma once
// The Qt renderer: a QWidget that mounts a root view. The window's tree is
// painted on this widget; each presentation gets a child surface widget of
// its own above it; hosted native widgets are children of their surface's
// widget. Views that the tree paints over a hosted widget are painted again
// on a cover right above it, which lets through the clicks those views do not
// take. While a presentation is up, what lies below it is covered: dimmed
// under a modal one, and out of reach of clicks and keys under any. Painting
// happens only after a pass changed something, with QPainter at the screen's
// device pixel ratio.

#include "ui/Runtime.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace ui {

// Paints one surface's tree onto `painter`, whose origin is the surface's
// top-left corner.
void paintSurface(const Surface& surface, QPainter& painter);

class HostingWidget : public QWidget {
public:
  explicit HostingWidget(Element root, EnvironmentValues environment = {}, QWidget* parent = nullptr);
  ~HostingWidget() override;

  Runtime& runtime() { return *runtime_; }
  // The widget a surface is painted on (this one for the window), or null
  // while it has none; and the surface a widget of this one paints.
  QWidget* surfaceWidget(const Surface& surface);
  const Surface* surfaceShownBy(const QWidget* widget) const;
  // The window with its presentations and hosted widgets, as shown.
  QImage renderToImage(qreal devicePixelRatio = 1);

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  class Backdrop;
  class Cover;
  QWidget* widgetFor(const Surface& surface);
  void syncSurfaces();
  void restack();
  // Gives each shown hosted widget that views are painted over a cover.
  void syncCovers();
  // Whether `widget` lies under the topmost presentation.
  bool isCovered(const QWidget* widget) const;
  void placeFocus(bool coverChanged);

  std::map<const Surface*, QWidget*> surfaceWidgets_;
  Backdrop* dim_ = nullptr;
  Backdrop* shield_ = nullptr;
  std::vector<QPointer<Cover>> covers_;
  QWidget* top_ = nullptr; // the topmost presentation's widget, the only one above the shield
  QPointer<QWidget> focusTakenFrom_; // had the keyboard focus when it was covered
  QMetaObject::Connection focusWatch_;
  std::weak_ptr<detail::NodeToken> pressed_;
  std::unique_ptr<Runtime> runtime_;
};

} // namespace ui
