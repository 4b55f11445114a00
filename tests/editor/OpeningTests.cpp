#include "EditorFixture.h"

#include "appstate/NotificationNames.h"
#include "browser/BrowserViewModel.h"
#include "foundation/NotificationCenter.h"

namespace {

const QString productivityEntry = "Planned the week\n\nOrvel Reference Topic Tags:   \n >>>> #Productivity\n"
                                  " > #Goals\n >> #Career Goals\n_____________________";

class OpeningTest : public EditorFixture {};

TEST_F(OpeningTest, EmptiesTheTextsAfterATenthAndReadsTheEntryAtSixTenths) {
  mount();
  creator->editingText.set("left over");
  creator->extractedReferences.set(" > #Work");
  const DiaryEntry shown{.id = "a", .text = productivityEntry, .associatedColor = QColor(Qt::darkGreen)};
  show(shown);

  EXPECT_TRUE(editor->categoryTags.get().isEmpty());
  EXPECT_EQ(creator->editingText.get(), "left over");
  advance(0.1);
  EXPECT_EQ(creator->editingText.get(), "");
  EXPECT_EQ(creator->extractedReferences.get(), "");
  advance(0.4);
  EXPECT_FALSE(creator->done.get());

  advance(0.1);
  EXPECT_EQ(creator->editingText.get(), "Planned the week");
  EXPECT_EQ(creator->extractedReferences.get(),
            "Orvel Reference Topic Tags:   \n >>>> #Productivity\n > #Goals\n"
            " >> #Career Goals\n_____________________");
  EXPECT_EQ(editor->topLevelTags.get(), QStringList{"Productivity"});
  EXPECT_EQ(editor->categoryTags.get(), QStringList{"Goals"});
  EXPECT_TRUE(creator->done.get());
  EXPECT_EQ(creator->text.get(), productivityEntry);
  EXPECT_EQ(editor->colorBack.get(), QColor(Qt::darkGreen));
  // The journal card of the top labels shows the path.
  for (const char* label : {"Journal", "Productivity", "Goals", "Career Goals"})
    EXPECT_NE(host->text(label), nullptr) << label;
}

TEST_F(OpeningTest, ATopLevelLineAloneLeavesTheSubjectOpenAndACategoryOrProjectSettlesIt) {
  struct Case {
    const char* notes;
    bool done;
  };
  const Case cases[] = {
      {"Orvel Reference Topic Tags:   \n >>>> #Journal", false},
      {"Orvel Reference Topic Tags:   \n >>>> #Journal\n > #Random", true},
      {"Orvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Work", true},
  };
  mount();
  for (const Case& c : cases) {
    show({.id = c.notes, .text = c.notes});
    advance(0.6);
    EXPECT_EQ(creator->done.get(), c.done) << c.notes;
  }
}

// The panel step of the editing screen: which of the photo column and the
// web-page panel ends up shown, and when.
TEST_F(OpeningTest, TheEditingScreenShowsThePhotoColumnOrTheWebPage) {
  struct Case {
    const char* notes;
    bool photoColumn;
    bool webPage;
  };
  const Case cases[] = {
      {"Day\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z", true, false},
      {"Day\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z\nSongUID: 7|Song|Artist", false, false},
      {"Day\nURLID: http://127.0.0.1:9/\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z", true, false},
      {"Day\nURLID: http://127.0.0.1:9/", false, true},
      {"Day\nURLID: http://127.0.0.1:9/\nSongUID: 7|Song|Artist", false, false},
      {"Day", false, false},
  };
  for (const Case& c : cases) {
    creator = std::make_shared<Creator>();
    creator->entry.set({.id = "first"});
    mount();
    show({.id = "shown", .text = c.notes});
    advance(1.1);
    EXPECT_FALSE(creator->showPhotoCol.get()) << c.notes;
    EXPECT_FALSE(editor->showWebPage.get()) << c.notes;
    advance(0.1);
    EXPECT_EQ(creator->showPhotoCol.get(), c.photoColumn) << c.notes;
    EXPECT_EQ(editor->showWebPage.get(), c.webPage) << c.notes;
  }
}

TEST_F(OpeningTest, OnTheFirstScreenNoPanelStepRuns) {
  creator->screenNumber.set(1);
  mount();
  show({.id = "shown", .text = "Day\nURLID: http://127.0.0.1:9/"});
  advance(2);
  EXPECT_FALSE(editor->showWebPage.get());
  EXPECT_EQ(creator->extractedReferences.get(), "URLID: http://127.0.0.1:9/");
}

TEST_F(OpeningTest, ASecondEntryOpenedWithinSixTenthsGetsNoLineOfTheFirst) {
  mount();
  show({.id = "a",
        .text = "Alpha\n > #Work\nPhotoUID: A.jpg|2025-12-31T10:00:00.000Z",
        .associatedColor = Qt::red});
  advance(0.3);
  show({.id = "b", .text = "Beta\nURLID: http://127.0.0.1:9/b", .associatedColor = Qt::blue});
  advance(0.35); // past the first opening's reading step
  EXPECT_EQ(creator->editingText.get(), "");
  EXPECT_TRUE(editor->categoryTags.get().isEmpty());
  advance(2);
  EXPECT_EQ(creator->editingText.get(), "Beta");
  EXPECT_EQ(creator->extractedReferences.get(), "URLID: http://127.0.0.1:9/b");
  EXPECT_EQ(creator->text.get(), "Beta\nURLID: http://127.0.0.1:9/b");
  EXPECT_TRUE(editor->categoryTags.get().isEmpty());
  EXPECT_EQ(editor->colorBack.get(), QColor(Qt::blue));
  EXPECT_FALSE(creator->showPhotoCol.get());
  EXPECT_TRUE(editor->showWebPage.get());
}

TEST_F(OpeningTest, OpeningResetsTheEditorAtOnce) {
  mount();
  editor->selectedProject.set("Garden");
  editor->tags.set({"trip"});
  editor->textEditorHeight.set(120);
  editor->guidedJournal.set(true);
  creator->isAiOn.set(true);
  creator->AiUsed.set(true);
  show({.id = "b", .text = "Plain"});
  EXPECT_EQ(editor->selectedProject.get(), std::nullopt);
  EXPECT_TRUE(editor->tags.get().isEmpty());
  EXPECT_EQ(editor->textEditorHeight.get(), 300);
  EXPECT_FALSE(creator->isAiOn.get());
  EXPECT_FALSE(creator->AiUsed.get());
  advance(1.2);
  EXPECT_FALSE(editor->guidedJournal.get());
}

TEST_F(OpeningTest, AnAiEntryIsAGuidedJournalOnTheEditingScreen) {
  mount();
  show({.id = "ai", .text = "Talk\n >>>> #Journal\nOrvelPE\nselectedTop:Process Emotions"});
  advance(0.7);
  EXPECT_TRUE(editor->guidedJournal.get());
  EXPECT_NE(host->text("AI Journal"), nullptr);
  EXPECT_NE(host->text("Process Emotions"), nullptr);
}

TEST_F(OpeningTest, NewEntrySetsTheTopicFlavourAtOnceAndClearsTheTextsAfterwards) {
  mount();
  creator->text.set("old");
  creator->editingText.set("old");
  editor->selectedCategory.set("Work");
  editor->newEntryActionNew();
  EXPECT_EQ(editor->selectedFlavor.get(), DetailView::Flavor::topic);
  EXPECT_EQ(creator->text.get(), "old");
  host->settle();
  EXPECT_EQ(creator->text.get(), "");
  EXPECT_EQ(creator->editingText.get(), "");
  EXPECT_EQ(editor->selectedCategory.get(), std::nullopt);
  EXPECT_TRUE(creator->showCategoryRow.get());
}

TEST_F(OpeningTest, TheBlockWritersAppendTheChosenPathsToTheText) {
  mount();
  creator->text.set("Hello");
  editor->selectedProject.set("Garden");
  editor->projectTags.set({"Garden:Work"});
  editor->appendProjectToText();
  editor->selectedTopLevel.set("Journal");
  editor->selectedCategory.set("Random");
  editor->projectTitle.set("Garden"); // read from the entry: no topic block then
  editor->appendToText();
  EXPECT_EQ(creator->text.get(),
            "Hello\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Work");
  editor->projectTitle.set({});
  editor->appendToText();
  EXPECT_EQ(creator->text.get(), "Hello\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Work"
                                 "\nOrvel Reference Topic Tags:   \n >>>> #Journal\n > #Random");
}

// A bookmark picked on the new-entry screen opens the web-page panel a second
// later only while the entry still holds its page: an entry opened meanwhile
// keeps the panel shut.
TEST_F(OpeningTest, AnEntryOpenedWithinASecondOfAPickedBookmarkKeepsThePanelShut) {
  BookmarkStore::shared().save({{"River", "https://river.example/"}});
  clock.runUntilIdle();
  startsNewEntries = true;
  creator->screenNumber.set(1);
  mount();
  open("Before");
  foundation::NotificationCenter::defaultCenter().post(NotificationName::triggerNewOrvel);
  host->settle();
  advance(1.5); // the new entry opened
  editor->selectedCategory.set(QString("Random"));
  host->settle();
  host->tap(host->identity("dragIndicator")); // the bookmarks in sight
  ASSERT_TRUE(host->tap("Add Website to Orvel"));
  ASSERT_TRUE(host->tap("River"));
  ASSERT_EQ(creator->extractedReferences.get(), "URLID: https://river.example/");

  const DiaryEntry other = savedEntry("Another day");
  show(other);
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "Another day");
  EXPECT_EQ(creator->extractedReferences.get(), "");
  EXPECT_FALSE(editor->showWebPage.get());
}

} // namespace
