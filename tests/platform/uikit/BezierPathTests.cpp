// Rounded-rectangle outlines with some corners rounded, compared point by
// point with outlines Qt builds itself.
#include "uikit/UIBezierPath.h"

#include "Outlines.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace uikit;

namespace {

const QRectF rect(10, 20, 100, 40);
int disagreements(const QPainterPath& actual, const QPainterPath& expected) {
  return outlineDisagreements(actual, expected, rect);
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
      UIBezierPath::bezierPathWithRoundedRect(rect, param.corners, QSizeF(param.radius, param.radius))
          .cgPath();
  EXPECT_EQ(path.boundingRect(), rect);
  EXPECT_EQ(disagreements(path, param.expected()), 0);
  EXPECT_EQ(path.fillRule(), Qt::WindingFill);
}

const double infinite = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    UIBezierPathTest, RoundedRectOutline,
    testing::Values(
        OutlineCase{"noCornersIsAPlainRectangle", UIRectCorner{}, 12, [] { return rectanglePath(rect); }},
        OutlineCase{"zeroRadiusIsAPlainRectangle", UIRectCorner::allCorners, 0,
                    [] { return rectanglePath(rect); }},
        OutlineCase{"allFourCornersIsARoundedRectangle", UIRectCorner::allCorners, 12,
                    [] { return roundedRectanglePath(rect, 12); }},
        OutlineCase{"eachCornerByItselfIsTheSameSet",
                    UIRectCorner::topLeft | UIRectCorner::topRight | UIRectCorner::bottomLeft |
                        UIRectCorner::bottomRight,
                    12, [] { return roundedRectanglePath(rect, 12); }},
        OutlineCase{"infiniteRadiusClampsToHalfTheShorterSide", UIRectCorner::allCorners, infinite,
                    [] { return roundedRectanglePath(rect, 20); }},
        OutlineCase{
            "topCornersOnlyKeepTheBottomSquare", UIRectCorner::topLeft | UIRectCorner::topRight, 12,
            [] { return roundedRectanglePath(rect, 12).united(rectanglePath(rect.adjusted(0, 20, 0, 0))); }},
        OutlineCase{"diagonalCornersKeepTheOthersSquare", UIRectCorner::topLeft | UIRectCorner::bottomRight,
                    infinite,
                    [] {
                      return roundedRectanglePath(rect, 20)
                          .united(rectanglePath({QPointF(rect.center().x(), rect.top()),
                                                 QPointF(rect.right(), rect.center().y())}))
                          .united(rectanglePath({QPointF(rect.left(), rect.center().y()),
                                                 QPointF(rect.center().x(), rect.bottom())}));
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
