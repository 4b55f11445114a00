// The rounded-corner shapes: their outlines, the view layer's shape each one
// clips to, and what a view clipped or filled with one draws.
#include "controls/RoundedCornerShape.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include "Outlines.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using uikit::UIRectCorner;

const QRectF rect(5, 10, 120, 60);
int disagreements(const QPainterPath& actual, const QPainterPath& expected) {
  return outlineDisagreements(actual, expected, rect);
}

TEST(RoundedCornerTest, ByDefaultRoundsAllFourCornersAsFarAsTheRectangleAllows) {
  EXPECT_EQ(disagreements(RoundedCorner().path(rect), roundedRectanglePath(rect, 30)), 0);
  EXPECT_EQ(disagreements(RoundedCorner{.radius = 8}.path(rect), roundedRectanglePath(rect, 8)), 0);
}

// Each shape made from one radius and corner set, as its outline and as the
// view layer's shape it converts to.
struct ShapeType {
  const char* name;
  std::function<QPainterPath(double, UIRectCorner)> outline;
  std::function<ui::Shape(double, UIRectCorner)> uiShape;
};
template <class S> ShapeType type(const char* name, std::function<S(double, UIRectCorner)> make) {
  return {name, [make](double r, UIRectCorner c) { return make(r, c).path(rect); },
          [make](double r, UIRectCorner c) { return ui::Shape(make(r, c)); }};
}
void PrintTo(const ShapeType& type, std::ostream* os) { *os << type.name; }
const ShapeType shapeTypes[] = {
    type<RoundedCorner>("RoundedCorner",
                        [](double r, UIRectCorner c) {
                          return RoundedCorner{r, c};
                        }),
    type<RoundedCornerShape>("RoundedCornerShape",
                             [](double r, UIRectCorner c) {
                               return RoundedCornerShape{c, r};
                             }),
    type<RoundedCornerShapeDetail>("RoundedCornerShapeDetail",
                                   [](double r, UIRectCorner c) {
                                     return RoundedCornerShapeDetail{c, r};
                                   }),
    type<RoundedCornerTwo>("RoundedCornerTwo",
                           [](double r, UIRectCorner c) {
                             return RoundedCornerTwo{r, c};
                           }),
};

struct CornerSet {
  const char* name;
  double radius;
  UIRectCorner corners;
  std::function<QPainterPath()> expected;
};
void PrintTo(const CornerSet& set, std::ostream* os) { *os << set.name; }
const CornerSet cornerSets[] = {
    {"none", 12, UIRectCorner{}, [] { return rectanglePath(rect); }},
    {"all", 12, UIRectCorner::allCorners, [] { return roundedRectanglePath(rect, 12); }},
    {"allInfinite", ui::infinity, UIRectCorner::allCorners, [] { return roundedRectanglePath(rect, 30); }},
    {"leftSide", 12, UIRectCorner::topLeft | UIRectCorner::bottomLeft,
     [] {
       return roundedRectanglePath(rect, 12).united(rectanglePath(rect.adjusted(rect.width() / 2, 0, 0, 0)));
     }},
};

class RoundedCornerShapes : public testing::TestWithParam<std::tuple<ShapeType, CornerSet>> {};

TEST_P(RoundedCornerShapes, OutlineAndClipShapeRoundOnlyTheChosenCorners) {
  const auto& [shape, set] = GetParam();
  EXPECT_EQ(disagreements(shape.outline(set.radius, set.corners), set.expected()), 0) << "outline";
  EXPECT_EQ(disagreements(shape.uiShape(set.radius, set.corners).path(rect), set.expected()), 0)
      << "clip shape";
}

INSTANTIATE_TEST_SUITE_P(Controls, RoundedCornerShapes,
                         testing::Combine(testing::ValuesIn(shapeTypes), testing::ValuesIn(cornerSets)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// A red 100 × 60 square rounded at its top-left and bottom-right corners by 20.
struct RoundedUse {
  const char* name;
  std::function<ui::Element()> make;
};
void PrintTo(const RoundedUse& use, std::ostream* os) { *os << use.name; }

class RoundedCornerDrawing : public testing::TestWithParam<RoundedUse> {};

TEST_P(RoundedCornerDrawing, PaintsOnlyInsideTheRoundedCorners) {
  foundation::ManualClock clock;
  ui::TestHost host(ui::Element(GetParam().make()).frame(ui::FixedFrame{100, 60}).id("shape"),
                    {.size = {100, 60}});
  host.settle();
  ASSERT_EQ(host.frame(host.identity("shape")), QRectF(0, 0, 100, 60));
  QImage image = host.render();
  const QColor red = ui::Color::red.value, white = Qt::white;
  EXPECT_EQ(image.pixelColor(2, 2), white) << "top left, rounded";
  EXPECT_EQ(image.pixelColor(97, 2), red) << "top right, square";
  EXPECT_EQ(image.pixelColor(2, 57), red) << "bottom left, square";
  EXPECT_EQ(image.pixelColor(97, 57), white) << "bottom right, rounded";
  EXPECT_EQ(image.pixelColor(50, 30), red);
}

const UIRectCorner diagonal = UIRectCorner::topLeft | UIRectCorner::bottomRight;

INSTANTIATE_TEST_SUITE_P(
    Controls, RoundedCornerDrawing,
    testing::Values(
        RoundedUse{"cornerRadius", [] { return cornerRadius(ui::Color::red, 20, diagonal); }},
        RoundedUse{"clipShape",
                   [] {
                     return ui::Element(ui::Color::red).clipShape(RoundedCornerShape{diagonal, 20});
                   }},
        RoundedUse{"filledShape",
                   [] {
                     return ui::Element(RoundedCornerShapeDetail{diagonal, 20}).fill(ui::Color::red);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
