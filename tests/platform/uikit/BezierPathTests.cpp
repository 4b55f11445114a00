// Rounded-rectangle outlines with some corners rounded, compared point by
// point with outlines Qt builds itself.
#include "uikit/UIBezierPath.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace uikit;

namespace {

const QRectF rect(10, 20, 100, 40);

QPainterPath rectangle(const QRectF& area) {
  QPainterPath path;
  path.addRect(area);
  return path;
}

QPainterPath roundedRectangle(double radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

// The points of a half-point grid over `rect` and a margin around it where
// the two outlines disagree.
int disagreements(const QPainterPath& actual, const QPainterPath& expected) {
  int count = 0;
  for (double y = rect.top() - 2.25; y < rect.bottom() + 2; y += 0.5)
    for (double x = rect.left() - 2.25; x < rect.right() + 2; x += 0.5)
      if (actual.contains(QPointF(x, y)) != expected.contains(QPointF(x, y))) ++count;
  return count;
}

struct OutlineCase {
  const char* name;
  UIRectCorner corners;
  double radius;
  std::function<QPainterPath()> expected;
};
void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }

class RoundedRectOutline : public testing::TestWithParam<OutlineCase> {};

TEST_P(RoundedRectOutline, MatchesTheExpectedShape) {
  const auto& param = GetParam();
  QPainterPath path =
      UIBezierPath::bezierPathWithRoundedRect(rect, param.corners, QSizeF(param.radius, param.radius)).cgPath();
  EXPECT_EQ(path.boundingRect(), rect);
  EXPECT_EQ(disagreements(path, param.expected()), 0);
  EXPECT_EQ(path.fillRule(), Qt::WindingFill);
}

const double infinite = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    UIBezierPathTest, RoundedRectOutline,
    testing::Values(
        OutlineCase{"noCornersIsAPlainRectangle", UIRectCorner{}, 12, [] { return rectangle(rect); }},
        OutlineCase{"zeroRadiusIsAPlainRectangle", UIRectCorner::allCorners, 0, [] { return rectangle(rect); }},
        OutlineCase{"allFourCornersIsARoundedRectangle", UIRectCorner::allCorners, 12,
                    [] { return roundedRectangle(12); }},
        OutlineCase{"eachCornerByItselfIsTheSameSet",
                    UIRectCorner::topLeft | UIRectCorner::topRight | UIRectCorner::bottomLeft |
                        UIRectCorner::bottomRight,
                    12, [] { return roundedRectangle(12); }},
        OutlineCase{"infiniteRadiusClampsToHalfTheShorterSide", UIRectCorner::allCorners, infinite,
                    [] { return roundedRectangle(20); }},
        OutlineCase{"topCornersOnlyKeepTheBottomSquare", UIRectCorner::topLeft | UIRectCorner::topRight, 12,
                    [] { return roundedRectangle(12).united(rectangle(rect.adjusted(0, 20, 0, 0))); }},
        OutlineCase{"diagonalCornersKeepTheOthersSquare", UIRectCorner::topLeft | UIRectCorner::bottomRight,
                    infinite, [] {
                      return roundedRectangle(20)
                          .united(rectangle({QPointF(rect.center().x(), rect.top()), QPointF(rect.right(), rect.center().y())}))
                          .united(rectangle({QPointF(rect.left(), rect.center().y()), QPointF(rect.center().x(), rect.bottom())}));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UIRectCornerTest, SetsCombineAndContainTheirCorners) {
  const UIRectCorner top = UIRectCorner::topLeft | UIRectCorner::topRight;
  EXPECT_TRUE(top.contains(UIRectCorner::topRight));
  EXPECT_FALSE(top.contains(UIRectCorner::bottomLeft));
  EXPECT_FALSE(top.contains(UIRectCorner::topRight | UIRectCorner::bottomRight));
  EXPECT_TRUE(UIRectCorner::allCorners.contains(top | UIRectCorner::bottomLeft | UIRectCorner::bottomRight));
  EXPECT_FALSE(UIRectCorner{}.contains(UIRectCorner::topLeft));
}

} // namespace
