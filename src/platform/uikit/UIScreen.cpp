#include "uikit/UIScreen.h"

#include <QGuiApplication>
#include <QScreen>

namespace uikit {

UIScreen UIScreen::main() { return UIScreen(QGuiApplication::primaryScreen()); }

QRectF UIScreen::bounds() const { return screen_ ? QRectF(screen_->geometry()) : QRectF(); }

qreal UIScreen::scale() const { return screen_ ? screen_->devicePixelRatio() : 1.0; }

} // namespace uikit
