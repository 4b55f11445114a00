/*
 * Feeds synthesized mouse and tablet events to a PKCanvasView and checks what comes of them: the
 * strokes in its drawing, the pixels they render to, the undo history and the number of change
 * callbacks. The fixture gives each test a shown canvas of 200 x 100 with a dark blue pen 6 wide
 * and a counting delegate. QApplication::sendEvent delivers an event before it returns, so results
 * can be checked right after a stroke without running an event loop.
 */
#include "pencil/PKCanvasView.h"

#include "foundation/Settings.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTabletEvent>
#include <gmock/gmock.h>

namespace pencil {
namespace {

const QColor darkBlue(0, 0, 139);
// Not pure white, so the paper test can tell painted paper from the white its image is filled
// with.
const QColor paper(255, 253, 239);

class CountingDelegate : public PKCanvasViewDelegate {
public:
  void canvasViewDrawingDidChange(PKCanvasView&) override { ++changes; }
  int changes = 0;
};

class CanvasViewTest : public testing::Test {
protected:
  CanvasViewTest() {
    // The same size as the rectangle image() renders at scale 1, so an event position is also the
    // pixel to look at.
    canvas.resize(200, 100);
    canvas.setTool(PKInkingTool{PKInkingTool::InkType::pen, darkBlue, 6});
    canvas.setDelegate(delegate);
    canvas.show();
  }

  // `buttons` is what is held once the event has happened: left for press and move, none for
  // release.
  void mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, canvas.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &event);
  }

  // The path needs at least one point: first() and last() must not be called on an empty list.
  void mouseStroke(QList<QPointF> path) {
    mouse(QEvent::MouseButtonPress, path.first(), Qt::LeftButton);
    for (QPointF at : path.mid(1)) mouse(QEvent::MouseMove, at, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, path.last(), Qt::NoButton);
  }

  void tablet(QEvent::Type type, QPointF at, double pressure) {
    // Static because an event keeps only a pointer to its device, and so that a whole stroke comes
    // from one pen.
    static const QPointingDevice stylus(
        "stylus", 7, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
        QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 1);
    QTabletEvent event(type, &stylus, at, canvas.mapToGlobal(at), pressure, 0, 0, 0, 0, 0, Qt::NoModifier,
                       Qt::LeftButton, type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    QApplication::sendEvent(&canvas, &event);
  }

  // Pressure is the same from press to release, so the line can be measured at a column between
  // its ends.
  void tabletStroke(QPointF from, QPointF to, double pressure) {
    tablet(QEvent::TabletPress, from, pressure);
    tablet(QEvent::TabletMove, (from + to) / 2, pressure);
    tablet(QEvent::TabletMove, to, pressure);
    tablet(QEvent::TabletRelease, to, pressure);
  }

  QImage image() const { return canvas.drawing().image(QRectF(0, 0, 200, 100), 1); }
  // Alpha above 200 of 255 leaves out the faint pixels of antialiased edges.
  static bool inked(const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 200; }
  // Height of the line of ink crossing column x.
  static int inkHeight(const QImage& image, int x) {
    int height = 0;
    // Adds up all inked pixels of the column, so two lines crossing it would be counted together.
    for (int y = 0; y < image.height(); ++y) height += inked(image, x, y);
    return height;
  }

  PKCanvasView canvas;
  std::shared_ptr<CountingDelegate> delegate = std::make_shared<CountingDelegate>();
};

TEST_F(CanvasViewTest, AMouseStrokeLaysDownInkAlongItsPath) {
  mouseStroke({{20, 50}, {100, 50}, {180, 50}});

  ASSERT_EQ(canvas.drawing().strokes().size(), 1);
  EXPECT_EQ(canvas.drawing().strokes().first().color, darkBlue);
  const QImage drawn = image();
  EXPECT_EQ(drawn.pixelColor(60, 50), darkBlue);
  EXPECT_EQ(drawn.pixelColor(140, 50), darkBlue);
  EXPECT_EQ(inkHeight(drawn, 100), 6) << "the pen's width at the mouse's nominal pressure";
  EXPECT_FALSE(inked(drawn, 100, 20));
  EXPECT_EQ(delegate->changes, 1);
  EXPECT_TRUE(canvas.undoManager()->canUndo());
}

TEST_F(CanvasViewTest, AStrokeWithoutItsReleaseIsKeptWhenTheNextOneBegins) {
  mouse(QEvent::MouseButtonPress, {20, 30}, Qt::LeftButton);
  mouse(QEvent::MouseMove, {180, 30}, Qt::LeftButton);
  // This press arrives while the first stroke is still open and has to finish it rather than
  // discard or extend it.
  mouseStroke({{20, 70}, {180, 70}});

  ASSERT_EQ(canvas.drawing().strokes().size(), 2);
  EXPECT_TRUE(inked(image(), 100, 30));
  EXPECT_TRUE(inked(image(), 100, 70));
}

struct MouseCase {
  const char* name;
  PKCanvasViewDrawingPolicy policy;
  const char* mouseDrawingSetting;
  bool draws;
};

void PrintTo(const MouseCase& mouseCase, std::ostream* os) { *os << mouseCase.name; }

class CanvasMousePolicyTest : public CanvasViewTest, public testing::WithParamInterface<MouseCase> {};

TEST_P(CanvasMousePolicyTest, TheMouseDrawsUnlessOnlyPensMay) {
  foundation::ScopedSetting setting("canvasMouseDrawing", GetParam().mouseDrawingSetting);
  canvas.setDrawingPolicy(GetParam().policy);

  mouseStroke({{20, 50}, {180, 50}});

  EXPECT_EQ(canvas.drawing().strokes().size(), GetParam().draws ? 1 : 0);
  EXPECT_EQ(inked(image(), 100, 50), GetParam().draws);
  EXPECT_EQ(delegate->changes, GetParam().draws ? 1 : 0);
}

// With pencilOnly the mouse draws only where the setting is "on". The case names become test
// names, so they may hold letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Policies, CanvasMousePolicyTest,
    testing::Values(MouseCase{"AnyInput", PKCanvasViewDrawingPolicy::anyInput, "", true},
                    MouseCase{"PencilOnly", PKCanvasViewDrawingPolicy::pencilOnly, "", false},
                    MouseCase{"PencilOnlyMouseSettingOff", PKCanvasViewDrawingPolicy::pencilOnly, "off",
                              false},
                    MouseCase{"PencilOnlyMouseSettingOn", PKCanvasViewDrawingPolicy::pencilOnly, "on", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasViewTest, APenDrawsOnAPencilOnlyCanvasAndPressureWidensItsLine) {
  canvas.setDrawingPolicy(PKCanvasViewDrawingPolicy::pencilOnly);

  tabletStroke({20, 25}, {180, 25}, 0.1);
  tabletStroke({20, 75}, {180, 75}, 0.9);

  ASSERT_EQ(canvas.drawing().strokes().size(), 2);
  const QImage drawn = image();
  // Each half holds one line, at y = 25 and y = 75; cropping keeps inkHeight() from adding the
  // two.
  const int light = inkHeight(drawn.copy(0, 0, 200, 50), 100);
  const int heavy = inkHeight(drawn.copy(0, 50, 200, 50), 100);
  EXPECT_GT(light, 0);
  EXPECT_GT(heavy, light * 2);
  EXPECT_EQ(delegate->changes, 2);
}

TEST_F(CanvasViewTest, TheEraserRemovesThePixelsItPassesOverAndUndoBringsThemBack) {
  mouseStroke({{20, 50}, {180, 50}});
  canvas.setTool(PKEraserTool{PKEraserTool::EraserType::bitmap, 20});
  // An eraser 20 wide moving down x = 100 clears about x = 90 to 110: the ink at 95 goes, that at
  // 60 and 140 stays.
  mouseStroke({{100, 10}, {100, 90}});

  QImage erased = image();
  EXPECT_FALSE(inked(erased, 100, 50));
  EXPECT_FALSE(inked(erased, 95, 50));
  EXPECT_TRUE(inked(erased, 60, 50)) << "a pixel eraser leaves the rest of the stroke";
  EXPECT_TRUE(inked(erased, 140, 50));

  // Erasing is an undo step of its own: the first undo restores the line, the second removes it.
  canvas.undoManager()->undo();
  EXPECT_TRUE(inked(image(), 100, 50));
  EXPECT_EQ(canvas.drawing().strokes().size(), 1);

  canvas.undoManager()->undo();
  EXPECT_FALSE(inked(image(), 60, 50));
  EXPECT_FALSE(canvas.undoManager()->canUndo());

  canvas.undoManager()->redo();
  canvas.undoManager()->redo();
  EXPECT_EQ(image(), erased);
  // Two strokes, two undos and two redos each report one change.
  EXPECT_EQ(delegate->changes, 6);
}

TEST_F(CanvasViewTest, ReplacingTheDrawingShowsItAndDropsTheUndoHistory) {
  mouseStroke({{20, 50}, {180, 50}});
  const PKDrawing saved = canvas.drawing();

  canvas.setDrawing(PKDrawing());
  EXPECT_TRUE(canvas.drawing().strokes().isEmpty());
  EXPECT_FALSE(canvas.undoManager()->canUndo());
  EXPECT_FALSE(inked(image(), 100, 50));

  PKCanvasView other;
  other.resize(200, 100);
  other.setDrawing(saved);
  EXPECT_EQ(other.drawing(), saved);
  EXPECT_EQ(other.grab().toImage().pixelColor(100, 50), darkBlue) << "the canvas shows a drawing set on it";
  // The stroke and setDrawing() make two; `other` was not given this delegate.
  EXPECT_EQ(delegate->changes, 2);
}

TEST_F(CanvasViewTest, StrokesAreDrawnOverALoweredPaperViewWhichShowsWhereInkWasErased) {
  canvas.setBackgroundColor(Qt::transparent);
  // Qt paints child widgets over their parent, so ink painted by the canvas itself would be hidden
  // by this child. lower() only puts the paper beneath its siblings; the ink must therefore be
  // shown by a widget above it.
  auto* paperView = new QWidget(&canvas);
  paperView->setAutoFillBackground(true);
  paperView->setPalette(QPalette(paper));
  paperView->setGeometry(canvas.rect());
  paperView->lower();
  paperView->show();

  mouseStroke({{20, 50}, {180, 50}});
  mouseStroke({{100, 20}, {100, 80}});
  canvas.setTool(PKEraserTool{});
  mouseStroke({{60, 30}, {60, 70}});

  QImage rendered(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  rendered.fill(Qt::white);
  QPainter painter(&rendered);
  canvas.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.end();

  EXPECT_EQ(rendered.pixelColor(140, 50), darkBlue);
  EXPECT_EQ(rendered.pixelColor(100, 30), darkBlue);
  EXPECT_EQ(rendered.pixelColor(140, 20), paper);
  EXPECT_EQ(rendered.pixelColor(60, 50), paper);
}

} // namespace
} // namespace pencil
