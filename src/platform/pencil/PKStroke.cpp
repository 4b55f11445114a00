#include "pencil/PKStroke.h"

#include <QPainter>

namespace pencil {

QPainterPath PKStroke::path() const {
  QPainterPath centreLine;
  if (points.isEmpty()) return centreLine;
  centreLine.moveTo(points.first().location);
  for (qsizetype i = 1; i < points.size(); ++i) centreLine.lineTo(points[i].location);
  return centreLine;
}

QRectF PKStroke::renderBounds() const {
  QRectF covered;
  for (const PKStrokePoint& point : points) {
    const double radius = point.size / 2;
    covered |= QRectF(point.location - QPointF(radius, radius), QSizeF(point.size, point.size));
  }
  return covered;
}

void PKStroke::paint(QPainter& painter, qsizetype fromPoint) const {
  if (points.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(kind == Kind::erase ? QPainter::CompositionMode_Clear
                                                 : QPainter::CompositionMode_SourceOver);
  const QColor ink = kind == Kind::erase ? QColor(Qt::black) : color;
  QPen pen(ink, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Each segment takes the mean width of its ends, so pressure shapes the line.
  for (qsizetype i = std::max<qsizetype>(fromPoint, 0); i < points.size(); ++i) {
    const PKStrokePoint& to = points[i];
    const PKStrokePoint& from = i == 0 ? to : points[i - 1];
    pen.setWidthF((from.size + to.size) / 2);
    painter.setPen(pen);
    if (from.location == to.location)
      painter.drawPoint(to.location);
    else
      painter.drawLine(from.location, to.location);
  }
  painter.restore();
}

} // namespace pencil
