/*
 * Works out a stroke's outline data from its points and draws it with QPainter. Neighbouring
 * segments of one width are gathered into a single polyline, and an erasing stroke takes the same
 * path but clears the target's pixels instead of colouring them.
 */
#include "pencil/PKStroke.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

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
    // The square around the point's round dot: size 5 at (10, 10) covers 7.5 to 12.5 both ways.
    const double radius = point.size / 2;
    covered |= QRectF(point.location - QPointF(radius, radius), QSizeF(point.size, point.size));
  }
  return covered;
}

void PKStroke::paint(QPainter& painter, qsizetype fromPoint) const {
  if (points.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const bool erasing = kind == Kind::erase;
  painter.setCompositionMode(erasing ? QPainter::CompositionMode_Clear
                                     : QPainter::CompositionMode_SourceOver);
  QPen pen(erasing ? QColor(Qt::black) : color, points.first().size, Qt::SolidLine, Qt::RoundCap,
           Qt::RoundJoin);
  if (points.size() == 1) {
    painter.setPen(pen);
    painter.drawPoint(points.first().location);
  }
  // Each segment takes the mean width of its ends, in steps of half a point,
  // so that pressure shapes the line and runs of one width go out as one
  // polyline.
  const auto segmentWidth = [&](qsizetype to) {
    // Sizes 4.2 and 5.1 add up to 9.3, which rounds to 9 and gives 4.5.
    return std::round(points[to - 1].size + points[to].size) / 2;
  };
  QPolygonF run;
  double runWidth = 0;
  const auto drawRun = [&] {
    if (run.size() < 2) return;
    pen.setWidthF(runWidth);
    painter.setPen(pen);
    painter.drawPolyline(run);
  };
  // Segment `to` joins points to - 1 and to, so 0 is raised to 1.
  for (qsizetype to = std::max<qsizetype>(fromPoint, 1); to < points.size(); ++to) {
    const double width = segmentWidth(to);
    if (run.isEmpty() || width != runWidth) {
      drawRun();
      // Starting from the previous point leaves no gap where the width changes.
      run = {points[to - 1].location};
      runWidth = width;
    }
    run << points[to].location;
  }
  drawRun();
  painter.restore();
}

} // namespace pencil
