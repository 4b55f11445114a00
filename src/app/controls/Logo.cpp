#include "controls/Logo.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QImage drawLogo() {
  constexpr int side = 160;
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 122, 255));
  painter.drawRoundedRect(QRectF(0, 0, side, side), 36, 36);
  QPainterPath leaf;
  leaf.moveTo(40, 120);
  leaf.cubicTo(40, 60, 80, 36, 124, 36);
  leaf.cubicTo(124, 84, 100, 124, 40, 120);
  painter.setBrush(Qt::white);
  painter.drawPath(leaf);
  return image;
}

} // namespace

const QImage& logoImage() {
  static const QImage logo = drawLogo();
  return logo;
}
