// What a new editor holds, what a rebuild keeps and what another entry resets.

#include "EditorFixture.h"

#include "controls/UIColor.h"
#include "foundation/Settings.h"

namespace {

class EditorStateTest : public EditorFixture {};

TEST_F(EditorStateTest, ANewEditorStartsOnTheKeyboardWithTheDefaultSizesAndPen) {
  mount();
  EXPECT_TRUE(editor->showKeyboard.get());
  EXPECT_FALSE(editor->showPencil.get());
  EXPECT_EQ(editor->textEditorHeight.get(), 300);
  EXPECT_EQ(editor->CanvasHeight.get(), 700);
  EXPECT_EQ(editor->webpageDetailWidth.get(), 220);
  EXPECT_EQ(editor->webpageDetailHeight.get(), 200);
  EXPECT_EQ(editor->fontSize.get(), 18);
  EXPECT_EQ(editor->selectedTopLevel.get(), "Journal");
  EXPECT_EQ(editor->selectedFlavor.get(), DetailView::Flavor::topic);
  EXPECT_EQ(editor->selectedPhoto.get(), std::nullopt);
  EXPECT_EQ(editor->WebPageURL.get(), std::nullopt);
  EXPECT_FALSE(editor->setCover.get());
  EXPECT_TRUE(editor->showTextBox.get());
  EXPECT_TRUE(editor->showBottomRow.get());
  EXPECT_EQ(editor->currentTool.get(),
            pencil::PKTool(pencil::PKInkingTool{pencil::PKInkingTool::InkType::pen, UIColor::darkBlue(), 5}));
}

TEST_F(EditorStateTest, TheStartPageIsTheBrowsersSetting) {
  foundation::ScopedSetting start("browserStartPageURL", "http://127.0.0.1:9/start");
  mount();
  EXPECT_EQ(editor->currentURL.get(), "http://127.0.0.1:9/start");
  EXPECT_EQ(host->view<BrowserView>()->currentURL.get(), "http://127.0.0.1:9/start");
}

TEST_F(EditorStateTest, ARebuildByTheCreatorKeepsEveryState) {
  mount();
  editor->fontSize.set(24);
  editor->canvasView->setDrawing(pencil::PKDrawing({pencil::PKStroke{}}));
  pencil::PKCanvasView* canvas = editor->canvasView.shared().get();
  rebuild();
  // The rebuilt editor hands its text editor the kept size, and keeps its canvas.
  EXPECT_EQ(host->view<TextEditorView>()->fontSize.get(), 24);
  EXPECT_EQ(editor->canvasView.shared().get(), canvas);
  EXPECT_EQ(canvas->drawing().strokes().size(), 1);
}

TEST_F(EditorStateTest, AnotherEntryResetsTheEntrysStateOnly) {
  mount();
  editor->fontSize.set(24);
  editor->CanvasHeight.set(500);
  editor->showKeyboard.set(false);
  editor->showPencil.set(true);
  editor->textEditorHeight.set(550);
  editor->selectedSubSub.set(mode("Kept"));
  editor->selectedTop.set(mode("Reset"));
  editor->canvasView->setDrawing(pencil::PKDrawing({pencil::PKStroke{}}));
  editor->isWebpageDetailWidened.set(true);
  show({.id = "other", .text = "Other"});
  EXPECT_EQ(editor->textEditorHeight.get(), 300);
  EXPECT_EQ(editor->selectedTop.get(), std::nullopt);
  EXPECT_EQ(editor->fontSize.get(), 24);
  EXPECT_EQ(editor->CanvasHeight.get(), 500);
  EXPECT_TRUE(editor->showPencil.get());
  EXPECT_FALSE(editor->showKeyboard.get());
  EXPECT_EQ(editor->selectedSubSub.get()->title, "Kept");
  EXPECT_TRUE(editor->isWebpageDetailWidened.get());
  EXPECT_EQ(editor->canvasView->drawing().strokes().size(), 1);
}

TEST(EditorFlavor, IsMadeFromItsExactNameOnly) {
  EXPECT_EQ(flavorFromName("topic"), EntryFlavor::topic);
  EXPECT_EQ(flavorFromName("blankName"), EntryFlavor::blankName);
  for (const char* other : {"Topic", "topics", ""}) EXPECT_EQ(flavorFromName(other), std::nullopt) << other;
  EXPECT_EQ(allFlavors(), (std::vector{EntryFlavor::blankName, EntryFlavor::project, EntryFlavor::topic}));
}

TEST_F(EditorStateTest, TheHeadersDateHasAFullStopBetweenHoursAndMinutes) {
  mount();
  const TopDetailView* header = host->view<TopDetailView>();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->dateFormatter->string(foundation::Date::since1970(1797584700)), "9.05 AM, Friday 18 December");
  EXPECT_EQ(header->dateFormatter->string(foundation::Date::since1970(1797629400)), "9.30 PM, Friday 18 December");
}

TEST_F(EditorStateTest, ASaveCallsOnSaveOnceAndTheEditorNeverCallsOnSelectionComplete) {
  mount();
  const DiaryEntry stored = savedEntry("Walk");
  show(stored);
  advance(1.5);
  host->tap("Save");
  host->settle();
  advance(2);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(selectionCompletes, 0);
  creator->screenNumber.set(1);
  host->settle();
  host->view<Screen1View>()->onSelectionComplete();
  advance(1.5);
  EXPECT_EQ(selectionCompletes, 0);
}

} // namespace
