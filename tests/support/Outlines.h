#pragma once
// Comparing outlines for tests: plain and rounded rectangles as Qt builds
// them, and where two outlines disagree on a half-point grid over an area.

#include <QPainterPath>

inline QPainterPath rectanglePath(const QRectF& area) {
  QPainterPath path;
  path.addRect(area);
  return path;
}

inline QPainterPath roundedRectanglePath(const QRectF& area, double radius) {
  QPainterPath path;
  path.addRoundedRect(area, radius, radius);
  return path;
}

// The grid points over `area` and a 2-point margin around it that lie inside
// one outline and not the other.
inline int outlineDisagreements(const QPainterPath& actual, const QPainterPath& expected,
                                const QRectF& area) {
  int count = 0;
  for (double y = area.top() - 2.25; y < area.bottom() + 2; y += 0.5)
    for (double x = area.left() - 2.25; x < area.right() + 2; x += 0.5)
      if (actual.contains(QPointF(x, y)) != expected.contains(QPointF(x, y))) ++count;
  return count;
}
