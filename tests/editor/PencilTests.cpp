// The Pencil panel and its canvas on the pad: the paper, undo, the two
// saves, the eraser, mouse drawing, and what a hidden panel keeps.

#include "EditorFixture.h"

#include "editor/PencilCanvasView.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "foundation/UserDefaults.h"
#include "photos/PhotoLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>

namespace {

class PencilTest : public EditorFixture {
protected:
  void SetUp() override {
    QDir().mkpath(photos::PhotoLibrary::shared().folder());
    ASSERT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
    mount(ui::Idiom::pad);
    host->resize({1200, 1600}); // the panel and the toggles below it in sight
    show(savedEntry("Sketches"));
    advance(1.5);
    host->tap("Apple Pencil");
    ASSERT_NE(host->role("canvas"), nullptr);
    editor->canvasView->resize(300, 300);
  }
  int pictures() {
    foundation::Background::waitForIdle();
    host->settle();
    EXPECT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
    return photos::PhotoLibrary::shared().fetchAssets(photos::FetchOptions{}).count();
  }
  void drawWithTheMouse() {
    pencil::PKCanvasView& canvas = *editor->canvasView;
    for (auto [type, at] : {std::pair{QEvent::MouseButtonPress, QPointF(20, 20)},
                            std::pair{QEvent::MouseMove, QPointF(80, 60)},
                            std::pair{QEvent::MouseButtonRelease, QPointF(80, 60)}}) {
      QMouseEvent event(type, at, canvas.mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&canvas, &event);
    }
    host->settle();
  }
  static pencil::PKDrawing drawing(int strokes) {
    return pencil::PKDrawing(QList<pencil::PKStroke>(strokes));
  }
};

TEST(PaperRules, LieEveryFortyFromTheBandWhileAboveTheScreensHeight) {
  std::vector<double> expected;
  for (double y = 100; y <= 940; y += 40) expected.push_back(y);
  EXPECT_EQ(PencilCanvasView::rules(980), expected);
  EXPECT_EQ(PencilCanvasView::rules(1000).back(), 980);
  EXPECT_TRUE(PencilCanvasView::rules(99).empty());
}

TEST_F(PencilTest, UndoTakesTheCanvasStepsFirstThenTheClearedDrawingsLatestFirst) {
  pencil::PKCanvasView& canvas = *editor->canvasView;
  canvas.setDrawing(drawing(1));
  host->tap("Clear");
  canvas.setDrawing(drawing(2));
  host->tap("Clear");
  EXPECT_EQ(editor->drawingHistory.get().size(), 2u);
  EXPECT_TRUE(editor->hasUnsavedChanges.get());
  host->tap("Undo");
  EXPECT_EQ(canvas.drawing(), drawing(2));
  host->tap("Undo");
  EXPECT_EQ(canvas.drawing(), drawing(1));
  host->tap("Undo"); // nothing left
  EXPECT_EQ(canvas.drawing(), drawing(1));

  foundation::ScopedSetting mouse("canvasMouseDrawing", "on");
  drawWithTheMouse(); // a stroke the canvas itself can undo
  ASSERT_EQ(canvas.drawing().strokes().size(), 2);
  host->tap("Clear");
  drawWithTheMouse();
  host->tap("Undo");
  EXPECT_TRUE(canvas.drawing().strokes().isEmpty());
  EXPECT_EQ(editor->drawingHistory.get().size(), 1u);
}

TEST_F(PencilTest, TheMouseDrawsOnlyWithTheSetting) {
  drawWithTheMouse();
  EXPECT_TRUE(editor->canvasView->drawing().strokes().isEmpty());
  EXPECT_FALSE(editor->hasUnsavedChanges.get());
  foundation::ScopedSetting mouse("canvasMouseDrawing", "on");
  drawWithTheMouse();
  EXPECT_EQ(editor->canvasView->drawing().strokes().size(), 1);
  EXPECT_TRUE(editor->hasUnsavedChanges.get());
}

TEST_F(PencilTest, SaveAndSaveAgainEachAddOnePictureAndOnlySaveSavesTheEntry) {
  const int before = pictures();
  editor->hasUnsavedChanges.set(true);
  host->tap("Save");
  EXPECT_EQ(pictures(), before + 1);
  EXPECT_FALSE(editor->hasUnsavedChanges.get());
  EXPECT_EQ(saves, 1);
  host->tap("Save");
  ASSERT_NE(host->text("Photo already saved"), nullptr);
  EXPECT_NE(host->text("Save another copy?"), nullptr);
  host->tap("Save again");
  EXPECT_EQ(pictures(), before + 2);
  EXPECT_EQ(saves, 1);
  host->tap("Save");
  host->tap("Cancel");
  EXPECT_EQ(pictures(), before + 2);
}

TEST_F(PencilTest, AFailedPictureSaveKeepsTheChangesUnsavedAndShowsTheError) {
  const QString drawings = photos::PhotoLibrary::shared().folder() + "/Orvel Drawings";
  QDir(drawings).removeRecursively();
  QFile blocker(drawings); // a file where the drawings folder should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  editor->hasUnsavedChanges.set(true);
  host->tap("Save");
  foundation::Background::waitForIdle();
  host->settle();
  EXPECT_TRUE(editor->hasUnsavedChanges.get());
  EXPECT_NE(host->text("Error"), nullptr);
  QFile::remove(drawings);
}

TEST_F(PencilTest, TheEraserButtonShowsTheToolATapSwitchesTo) {
  EXPECT_NE(host->symbol("eraser.fill"), nullptr);
  host->tap(host->symbol("eraser.fill"));
  EXPECT_TRUE(editor->isEraseMode.get());
  EXPECT_TRUE(std::holds_alternative<pencil::PKEraserTool>(editor->canvasView->tool()));
  EXPECT_NE(host->symbol("applepencil.and.scribble"), nullptr);
  EXPECT_EQ(host->symbol("eraser.fill"), nullptr);
}

TEST_F(PencilTest, EachShowingSetsTheCanvasUpAndTheDrawingOutlivesTheHiddenPanel) {
  auto& defaults = foundation::UserDefaults::standard();
  const qint64 uses = defaults.integerForKey("pencilCanvasUses");
  editor->canvasView->setDrawing(drawing(3));
  QPointer<pencil::PKCanvasView> canvas = editor->canvasView.shared().get();
  host->tap("Keyboard");
  EXPECT_EQ(host->role("canvas"), nullptr);
  ASSERT_TRUE(canvas);
  EXPECT_FALSE(canvas->isVisible());
  host->tap("Apple Pencil");
  host->tap("Keyboard");
  host->tap("Apple Pencil");
  EXPECT_EQ(defaults.integerForKey("pencilCanvasUses"), uses + 2);
  EXPECT_EQ(editor->canvasView->drawing(), drawing(3));
  EXPECT_EQ(editor->canvasView->drawingPolicy(), pencil::PKCanvasViewDrawingPolicy::pencilOnly);
  EXPECT_EQ(editor->canvasView->findChildren<QWidget*>("paper", Qt::FindDirectChildrenOnly).size(), 1);
}

} // namespace
