// The first screen: "Open", and the roads by which a choice on the
// new-entry screen reaches the calendar file.

#include "EditorFixture.h"

namespace {

class ScreenOneTest : public EditorFixture {
protected:
  void SetUp() override {
    creator->screenNumber.set(1);
    startsNewEntries = true;
  }
  const Screen1View& chooser() {
    const Screen1View* view = host->view<Screen1View>();
    EXPECT_NE(view, nullptr);
    return *view;
  }
  // A new, not yet stored entry on the first screen, read by the editor.
  void startFresh(ui::Idiom idiom = ui::Idiom::mac) {
    mount(idiom);
    show(freshEntry());
    advance(1.5);
  }
};

TEST_F(ScreenOneTest, OpenShowsTheEditingScreenOfAnEntryWithTextWithoutSaving) {
  creator->entry.set({.id = "empty"});
  mount();
  EXPECT_EQ(host->text("Open"), nullptr);
  const DiaryEntry stored = savedEntry("Some words");
  show(stored);
  advance(1.5);
  ASSERT_NE(host->text("Open"), nullptr);
  host->tap("Open");
  EXPECT_EQ(creator->screenNumber.get(), 2);
  advance(2);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(creator->entry.get().text, "Some words");
}

TEST_F(ScreenOneTest, TheNewEntryScreenSetsJournalWhenItAppears) {
  mount();
  EXPECT_EQ(editor->selectedTopLevel.get(), "Journal");
  EXPECT_FALSE(editor->showChoices.get());
  EXPECT_FALSE(chooser().showScreenEvent.get());
  // Whatever the editing screen left in it.
  creator->screenNumber.set(2);
  host->settle();
  editor->selectedTopLevel.set(QString("Event"));
  editor->showChoices.set(true);
  creator->screenNumber.set(1);
  host->settle();
  EXPECT_EQ(editor->selectedTopLevel.get(), "Journal");
  EXPECT_FALSE(editor->showChoices.get());
}

// Each road writes its block exactly as the format does, and the calendar
// file holds it a second later.
TEST_F(ScreenOneTest, EachRoadOfTheChoiceReachesTheCalendarFileASecondLater) {
  struct Case {
    const char* road;
    ui::Idiom idiom;
    bool pencil;
    std::function<void(const Screen1View&)> choose;
    QString notes;
  };
  const Case cases[] = {
      {"topic", ui::Idiom::mac, false,
       [](const Screen1View& s) {
         s.selectedTopLevel.set(QString("Journal"));
         s.selectedCategory.set(QString("Random"));
       },
       "Orvel Reference Topic Tags:   \n >>>> #Journal\n > #Random"},
      {"project", ui::Idiom::mac, false,
       [](const Screen1View& s) {
         s.selectedProject.set(QString("Garden"));
         s.projectTags.set({"Garden:leaf"});
         s.selectedCategory.set(QString("Random"));
       },
       "Orvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: leaf"},
      {"event", ui::Idiom::mac, false,
       [](const Screen1View& s) { s.selectedTopLevel.set(QString("Event")); },
       "Orvel Reference Topic Tags:   \n >>>> #Event"},
      {"event in Pencil mode", ui::Idiom::pad, true,
       [](const Screen1View& s) { s.selectedTopLevel.set(QString("Event")); },
       "Orvel Reference Topic Tags:   \n >>>> #Event"},
  };
  for (const Case& c : cases) {
    creator = std::make_shared<Creator>();
    creator->screenNumber.set(1);
    saves = 0;
    startFresh(c.idiom);
    if (c.pencil) {
      editor->showKeyboard.set(false);
      editor->showPencil.set(true);
    }
    log.clear();
    c.choose(chooser());
    chooser().onSelectionComplete();
    host->settle();
    EXPECT_EQ(creator->screenNumber.get(), 2) << c.road;
    EXPECT_TRUE(log.contains("onselection complete")) << c.road;
    advance(0.9);
    EXPECT_EQ(saves, 0) << c.road;
    advance(0.1);
    host->settle();
    EXPECT_EQ(notesInCalendarFile(creator->entry.get().id), c.notes) << c.road;
  }
}

TEST_F(ScreenOneTest, NoTopLevelTopicLogsNoneAndTheSaveStillRuns) {
  startFresh();
  chooser().selectedTopLevel.set(std::nullopt);
  log.clear();
  chooser().onSelectionComplete();
  EXPECT_EQ(log.lines().mid(log.lines().indexOf("onselection complete"), 2),
            (QStringList{"onselection complete", "none"}));
  advance(1.0);
  host->settle();
  EXPECT_EQ(saves, 1);
}

TEST_F(ScreenOneTest, AnEntryOpenedBeforeTheDelayedSaveIsLeftAlone) {
  startFresh();
  const DiaryEntry other = savedEntry("Other words");
  chooser().selectedCategory.set(QString("Random"));
  chooser().onSelectionComplete();
  host->settle();
  advance(0.5);
  show(other);
  advance(1.5);
  EXPECT_EQ(saves, 1) << "the new entry keeps its chosen block before the other opens";
  EXPECT_EQ(notesInCalendarFile(other.id), "Other words");
  EXPECT_EQ(creator->editingText.get(), "Other words");
}

} // namespace
