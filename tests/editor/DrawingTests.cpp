#include "EditorFixture.h"

#include "controls/UIColor.h"
#include "foundation/MainQueue.h"
#include "photos/PhotoLibrary.h"

#include <QDir>
#include <QPainter>

namespace {

class DrawingTest : public EditorFixture {
protected:
  void SetUp() override {
    mount();
    editor->canvasView->resize(300, 200);
    QDir().mkpath(photos::PhotoLibrary::shared().folder());
  }
  void finishWork() {
    foundation::Background::waitForIdle();
    host->settle();
  }
};

TEST_F(DrawingTest, TheEraserAndThePenTakeTurns) {
  EXPECT_EQ(editor->currentTool.get(), pencil::PKTool(DetailView::defaultPen(5.0)));
  editor->toggleEraseMode();
  EXPECT_TRUE(editor->isEraseMode.get());
  EXPECT_TRUE(std::holds_alternative<pencil::PKEraserTool>(editor->canvasView->tool()));
  editor->strokeThickness.set(8);
  editor->toggleEraseMode();
  const auto* pen = std::get_if<pencil::PKInkingTool>(&editor->canvasView->tool());
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->color, UIColor::darkBlue());
  EXPECT_EQ(pen->width, 8);
  EXPECT_EQ(editor->currentTool.get(), editor->canvasView->tool());
}

TEST_F(DrawingTest, TheRuledPaperHasALineEveryEightyPointsAndAMargin) {
  struct Case {
    int height;
    std::vector<int> lines;
  };
  for (const Case& c : {Case{200, {0, 80, 160}}, Case{160, {0, 80}}}) {
    QImage paper(120, c.height, QImage::Format_ARGB32);
    paper.fill(Qt::black);
    QPainter painter(&paper);
    DetailView::drawRuledBackground(painter, QRectF(0, 0, 120, c.height));
    painter.end();
    const QColor plain = paper.pixelColor(100, 40);
    EXPECT_EQ(plain, QColor::fromRgbF(1.0, 253 / 255.0, 239 / 255.0));
    for (int y = 0; y < c.height; y += 80) {
      const bool ruled = std::find(c.lines.begin(), c.lines.end(), y) != c.lines.end();
      EXPECT_EQ(paper.pixelColor(100, y) != plain, ruled) << y;
    }
    EXPECT_NE(paper.pixelColor(100, c.height - 1), QColor(Qt::black).rgb());
    EXPECT_NE(paper.pixelColor(50, 40), plain); // the margin
  }
}

TEST_F(DrawingTest, SavingTheDrawingAddsAPictureAndClearsTheUnsavedMark) {
  editor->hasUnsavedChanges.set(true);
  ASSERT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok()); // no earlier test's pictures
  const int before = photos::PhotoLibrary::shared().fetchAssets(photos::FetchOptions{}).count();
  editor->saveDrawingToPhotos();
  finishWork();
  EXPECT_TRUE(log.contains("Successfully saved drawing to photos."));
  EXPECT_FALSE(editor->hasUnsavedChanges.get());
  ASSERT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
  EXPECT_EQ(photos::PhotoLibrary::shared().fetchAssets(photos::FetchOptions{}).count(), before + 1);
}

TEST_F(DrawingTest, ARefusedSaveKeepsTheDrawingMarkedUnsaved) {
  photos::PhotoLibrary::shared().injectAuthorization(photos::AuthorizationStatus::denied);
  editor->hasUnsavedChanges.set(true);
  editor->saveDrawingToPhotos();
  finishWork();
  EXPECT_TRUE(editor->hasUnsavedChanges.get());
  EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                          [](const QString& line) { return line.startsWith("Error saving drawing: "); }));
  photos::PhotoLibrary::shared().injectAuthorization(std::nullopt);
}

TEST_F(DrawingTest, ABlankDrawingAddsOneLineBreakAndShowsTheTextEditor) {
  creator->text.set("Notes");
  editor->showPencil.set(true);
  editor->showKeyboard.set(false);
  editor->convertToText();
  finishWork();
  EXPECT_EQ(creator->text.get(), "Notes\n");
  EXPECT_FALSE(editor->showPencil.get());
  EXPECT_TRUE(editor->showKeyboard.get());
}

} // namespace
