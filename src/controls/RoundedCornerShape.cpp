#include "controls/RoundedCornerShape.h"

#include "uikit/UIBezierPath.h"

#include <utility>

QPainterPath roundedCornerPath(const QRectF& rect, double radius, uikit::UIRectCorner corners) {
  return uikit::UIBezierPath::bezierPathWithRoundedRect(rect, corners, QSizeF(radius, radius)).cgPath();
}

ui::RoundedCorner roundedCornerView(double radius, uikit::UIRectCorner corners) {
  // Left and right are leading and trailing: the screens are laid out left to right.
  const std::pair<uikit::UIRectCorner, ui::Corner> pairs[] = {
      {uikit::UIRectCorner::topLeft, ui::Corner::topLeading},
      {uikit::UIRectCorner::topRight, ui::Corner::topTrailing},
      {uikit::UIRectCorner::bottomLeft, ui::Corner::bottomLeading},
      {uikit::UIRectCorner::bottomRight, ui::Corner::bottomTrailing}};
  ui::Corners rounded(0u);
  for (auto [corner, uiCorner] : pairs)
    if (corners.contains(corner)) rounded = rounded | uiCorner;
  return ui::RoundedCorner(radius, rounded);
}

ui::Element cornerRadius(const ui::Element& view, double radius, uikit::UIRectCorner corners) {
  return view.clipShape(RoundedCornerTwo{radius, corners});
}
