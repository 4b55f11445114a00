#pragma once
// The Qt renderer: a QWidget that mounts a root view. The window's tree is
// painted on this widget; each presentation gets a child surface widget of
// its own above it; hosted native widgets are children of their surface's
// widget. Painting happens only after a pass changed something, with QPainter
// at the screen's device pixel ratio.

#include "ui/Runtime.h"

#include <QImage>
#include <QWidget>

#include <map>
#include <memory>

namespace ui {

// Paints one surface's tree onto `painter`, whose origin is the surface's
// top-left corner.
void paintSurface(const Surface& surface, QPainter& painter);

class HostingWidget : public QWidget {
public:
  explicit HostingWidget(Element root, EnvironmentValues environment = {}, QWidget* parent = nullptr);
  ~HostingWidget() override;

  Runtime& runtime() { return *runtime_; }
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
  QWidget* widgetFor(const Surface& surface);
  void syncSurfaces();

  std::map<const Surface*, QWidget*> surfaceWidgets_;
  std::weak_ptr<detail::NodeToken> pressed_;
  std::unique_ptr<Runtime> runtime_;
};

} // namespace ui
