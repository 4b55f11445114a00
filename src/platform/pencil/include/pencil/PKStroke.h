#pragma once
// One stroke of a drawing: the points the pen passed through, each with the
// width of the line there, and what the stroke does: lay down ink, or erase
// the pixels of the strokes beneath it.

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace pencil {

struct PKStrokePoint {
  QPointF location; // canvas points
  double size = 0;  // width of the line at this point, in points
  bool operator==(const PKStrokePoint&) const = default;
};

struct PKStroke {
  enum class Kind { ink, erase };
  Kind kind = Kind::ink;
  QColor color; // the ink; unused when erasing
  QList<PKStrokePoint> points;

  // The centre line through the points.
  QPainterPath path() const;
  // What the stroke covers, line width included.
  QRectF renderBounds() const;
  // Paints the stroke, or with `fromPoint` only its part from that point on
  // (so that a stroke being drawn is painted as it grows).
  void paint(QPainter& painter, qsizetype fromPoint = 0) const;

  bool operator==(const PKStroke&) const = default;
};

} // namespace pencil
