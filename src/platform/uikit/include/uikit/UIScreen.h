#pragma once
// The screen a window stands on: its bounds in points (Qt's device-independent
// pixels) and its scale (device pixels per point).

#include <QRectF>

class QScreen;

namespace uikit {

class UIScreen {
public:
  // The primary screen.
  static UIScreen main();
  explicit UIScreen(QScreen* screen) : screen_(screen) {}

  QRectF bounds() const;
  qreal scale() const;
  QScreen* qScreen() const { return screen_; }

private:
  QScreen* screen_;
};

} // namespace uikit
