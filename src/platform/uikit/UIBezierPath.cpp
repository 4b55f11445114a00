#include "uikit/UIBezierPath.h"

#include <algorithm>

namespace uikit {

UIBezierPath UIBezierPath::bezierPathWithRoundedRect(const QRectF& rect, UIRectCorner corners, QSizeF cornerRadii) {
  const double limit = std::min(rect.width(), rect.height()) / 2;
  // Not greater than zero also catches NaN: such corners stay square.
  const double radius = cornerRadii.width() > 0 ? std::min(cornerRadii.width(), limit) : 0;
  auto radiusAt = [&](UIRectCorner corner) { return corners.contains(corner) ? radius : 0.0; };
  const double topLeft = radiusAt(UIRectCorner::topLeft), topRight = radiusAt(UIRectCorner::topRight),
               bottomRight = radiusAt(UIRectCorner::bottomRight), bottomLeft = radiusAt(UIRectCorner::bottomLeft);

  QPainterPath path;
  path.setFillRule(Qt::WindingFill);
  // A quarter circle of radius `r` whose bounding square starts at `origin`,
  // turning clockwise on screen from `startAngle` (degrees, Qt's convention).
  auto arc = [&](double r, QPointF origin, double startAngle) {
    if (r > 0) path.arcTo(QRectF(origin, QSizeF(2 * r, 2 * r)), startAngle, -90);
  };
  path.moveTo(rect.left() + topLeft, rect.top());
  path.lineTo(rect.right() - topRight, rect.top());
  arc(topRight, {rect.right() - 2 * topRight, rect.top()}, 90);
  path.lineTo(rect.right(), rect.bottom() - bottomRight);
  arc(bottomRight, {rect.right() - 2 * bottomRight, rect.bottom() - 2 * bottomRight}, 0);
  path.lineTo(rect.left() + bottomLeft, rect.bottom());
  arc(bottomLeft, {rect.left(), rect.bottom() - 2 * bottomLeft}, 270);
  path.lineTo(rect.left(), rect.top() + topLeft);
  arc(topLeft, rect.topLeft(), 180);
  path.closeSubpath();
  return UIBezierPath(std::move(path));
}

} // namespace uikit
