#pragma once
// Outlines of lines and arcs, held as a QPainterPath (`cgPath`) filled by the
// nonzero winding rule.

#include "uikit/UIRectCorner.h"

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>

namespace uikit {

class UIBezierPath {
public:
  // `rect` with the corners in `corners` rounded and the others square,
  // clockwise from the top-left corner. The rounded corners are quarter
  // circles of radius `cornerRadii.width()`, clamped to half the shorter
  // side, so an infinite radius rounds as far as the rectangle allows.
  static UIBezierPath bezierPathWithRoundedRect(const QRectF& rect, UIRectCorner corners, QSizeF cornerRadii);

  const QPainterPath& cgPath() const { return path_; }

private:
  explicit UIBezierPath(QPainterPath path) : path_(std::move(path)) {}
  QPainterPath path_;
};

} // namespace uikit
