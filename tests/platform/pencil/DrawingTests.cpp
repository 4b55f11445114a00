/*
 * Checks PKDrawing on its own, without a canvas: strokes built point by point are rendered with
 * image(), and the pixels, image size and bounds are compared with values worked out from the
 * geometry.
 */
#include "pencil/PKDrawing.h"

#include <gmock/gmock.h>

namespace pencil {
namespace {

const QColor darkBlue(0, 0, 139);

PKStroke inkStroke(QList<QPointF> locations, double size = 6) {
  PKStroke stroke{PKStroke::Kind::ink, darkBlue, {}};
  for (QPointF location : locations) stroke.points.append({location, size});
  return stroke;
}

bool inked(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 200; }

TEST(DrawingTest, ImageShowsTheRectangleAtTheScaleOnTransparency) {
  const PKDrawing drawing({inkStroke({{30, 40}, {50, 40}})});

  const QImage image = drawing.image(QRectF(20, 20, 40, 40), 2);

  EXPECT_EQ(image.size(), QSize(80, 80));
  EXPECT_EQ(image.devicePixelRatio(), 2);
  EXPECT_TRUE(inked(image, 40, 40)) << "(40, 40) in points is (20, 20) of the rectangle, (40, 40) in pixels";
  EXPECT_EQ(image.pixelColor(40, 40), darkBlue);
  // Pixel (40, 60) is point (40, 50), 10 below a line that reaches only 3 to either side.
  EXPECT_FALSE(inked(image, 40, 60));
  EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
}

TEST(DrawingTest, NoImageForAnEmptyRectangleOrAScaleThatIsNotPositive) {
  const PKDrawing drawing({inkStroke({{30, 40}, {50, 40}})});
  EXPECT_TRUE(drawing.image(QRectF(0, 0, 0, 50), 1).isNull());
  EXPECT_TRUE(drawing.image(QRectF(0, 0, 50, 50), 0).isNull());
  EXPECT_FALSE(PKDrawing().image(QRectF(0, 0, 50, 50), 1).isNull()) << "an empty drawing is blank paper";
}

TEST(DrawingTest, AnErasingStrokeClearsOnlyThePixelsItCovers) {
  // 10 wide around x = 40, so it covers x = 35 to 45 and misses the pixels checked at 20 and 70.
  PKStroke eraser = inkStroke({{40, 0}, {40, 100}}, 10);
  eraser.kind = PKStroke::Kind::erase;
  const PKDrawing drawing = PKDrawing({inkStroke({{10, 50}, {90, 50}})}).appending(eraser);

  const QImage image = drawing.image(QRectF(0, 0, 100, 100), 1);

  EXPECT_FALSE(inked(image, 40, 50));
  EXPECT_TRUE(inked(image, 20, 50));
  EXPECT_TRUE(inked(image, 70, 50));
  // Half the width of 6 is added around the ink from (10, 50) to (90, 50); the eraser's y range of
  // 0 to 100 adds nothing.
  EXPECT_EQ(drawing.bounds(), QRectF(7, 47, 86, 6)) << "the bounds are those of the ink";
}

} // namespace
} // namespace pencil
