#include "controls/Logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

constexpr int assetSide = 160;

// A rounded square of `background` filling the 160-point asset square, with
// `draw`'s figure over it (no pen, antialiased).
void paintRoundedSquare(QPainter& painter, const QColor& background, const std::function<void(QPainter&)>& draw) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(background);
  painter.drawRoundedRect(QRectF(0, 0, assetSide, assetSide), 36, 36);
  draw(painter);
}

QImage roundedSquareImage(const QColor& background, const std::function<void(QPainter&)>& draw) {
  QImage image(assetSide, assetSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paintRoundedSquare(painter, background, draw);
  return image;
}

void paintLeaf(QPainter& painter) {
  QPainterPath leaf;
  leaf.moveTo(40, 120);
  leaf.cubicTo(40, 60, 80, 36, 124, 36);
  leaf.cubicTo(124, 84, 100, 124, 40, 120);
  painter.setBrush(Qt::white);
  painter.drawPath(leaf);
}

const QColor logoBlue(0, 122, 255);

QImage drawLogo() { return roundedSquareImage(logoBlue, paintLeaf); }

QImage drawSleep() {
  return roundedSquareImage(QColor(28, 36, 84), [](QPainter& painter) {
    // The crescent: a disc less the disc that overlaps it up and to the right.
    QPainterPath moon;
    moon.addEllipse(QRectF(32, 36, 88, 88));
    QPainterPath shadow;
    shadow.addEllipse(QRectF(62, 20, 80, 80));
    painter.setBrush(QColor(255, 236, 170));
    painter.drawPath(moon.subtracted(shadow));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(122, 112), 5, 5);
    painter.drawEllipse(QPointF(108, 134), 3, 3);
  });
}

} // namespace

void paintLogo(QPainter& painter, double side) {
  painter.save();
  painter.scale(side / assetSide, side / assetSide);
  paintRoundedSquare(painter, logoBlue, paintLeaf);
  painter.restore();
}

const QImage& logoImage() {
  static const QImage logo = drawLogo();
  return logo;
}

const QImage& sleepImage() {
  static const QImage sleep = drawSleep();
  return sleep;
}

const QImage& blueImage() {
  static const QImage image = [] {
    QImage picture(256, 256, QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 256, 256);
    gradient.setColorAt(0, QColor(0x4f, 0x8c, 0xe8));
    gradient.setColorAt(1, QColor(0x1c, 0x3f, 0x94));
    painter.fillRect(picture.rect(), gradient);
    return picture;
  }();
  return image;
}
