#pragma once
// Rectangles rounded at a chosen set of corners only, by one radius; the other
// corners stay square. The four shapes draw the same outline and differ in the
// order of their fields and in the defaults of RoundedCorner. Each converts to
// a ui shape (to clip to) and to a ui element (to fill, stroke or lay out).
//
// The view layer has a RoundedCorner of its own; where `using namespace ui`
// is in force, name these `::RoundedCorner` and that one `ui::RoundedCorner`.

#include "ui/Views.h"
#include "uikit/UIRectCorner.h"

#include <QPainterPath>
#include <QRectF>

// The outline of `rect` rounded at `corners`; a radius beyond half the shorter
// side rounds as far as the rectangle allows.
QPainterPath roundedCornerPath(const QRectF& rect, double radius, uikit::UIRectCorner corners);
// The same outline as the view layer's shape, to clip to or to draw.
ui::RoundedCorner roundedCornerView(double radius, uikit::UIRectCorner corners);

struct RoundedCorner {
  double radius = ui::infinity;
  uikit::UIRectCorner corners = uikit::UIRectCorner::allCorners;

  QPainterPath path(const QRectF& rect) const { return roundedCornerPath(rect, radius, corners); }
  operator ui::Shape() const { return roundedCornerView(radius, corners); }
  operator ui::Element() const { return roundedCornerView(radius, corners); }
};

struct RoundedCornerShape {
  uikit::UIRectCorner corners = {};
  double radius = 0;

  QPainterPath path(const QRectF& rect) const { return roundedCornerPath(rect, radius, corners); }
  operator ui::Shape() const { return roundedCornerView(radius, corners); }
  operator ui::Element() const { return roundedCornerView(radius, corners); }
};

struct RoundedCornerShapeDetail {
  uikit::UIRectCorner corners = {};
  double radius = 0;

  QPainterPath path(const QRectF& rect) const { return roundedCornerPath(rect, radius, corners); }
  operator ui::Shape() const { return roundedCornerView(radius, corners); }
  operator ui::Element() const { return roundedCornerView(radius, corners); }
};

struct RoundedCornerTwo {
  double radius = 0;
  uikit::UIRectCorner corners = {};

  QPainterPath path(const QRectF& rect) const { return roundedCornerPath(rect, radius, corners); }
  operator ui::Shape() const { return roundedCornerView(radius, corners); }
  operator ui::Element() const { return roundedCornerView(radius, corners); }
};

// `view` clipped to RoundedCornerTwo{radius, corners}, antialiased.
ui::Element cornerRadius(const ui::Element& view, double radius, uikit::UIRectCorner corners);
