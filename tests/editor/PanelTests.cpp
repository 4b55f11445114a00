#include "EditorFixture.h"

namespace {

class PanelTest : public EditorFixture {
protected:
  void showTags(QStringList tops, QStringList categories, QStringList projects, const QString& text = {}) {
    editor->topLevelTags.set(std::move(tops));
    editor->categoryTags.set(std::move(categories));
    editor->projectTags.set(std::move(projects));
    creator->text.set(text);
    host->settle();
  }
  bool shows(const char* text) const { return host->text(text) != nullptr; }
};

// Which panel the top labels choose, in the full form and on a phone.
TEST_F(PanelTest, TheTopLabelsChooseTheProjectCardTheTopicPanelOrTheEventChip) {
  struct Case {
    QStringList tops, categories, projects;
    ui::Idiom idiom;
    bool journal, project, event;
  };
  const Case cases[] = {
      {{}, {}, {}, ui::Idiom::mac, false, false, true},
      {{}, {}, {}, ui::Idiom::phone, false, false, false},
      {{"Journal"}, {}, {}, ui::Idiom::mac, true, false, false},
      {{"Journal"}, {}, {}, ui::Idiom::phone, true, false, false},
      {{"Event", "Journal"}, {}, {}, ui::Idiom::mac, false, false, true},
      {{"Event"}, {}, {}, ui::Idiom::phone, true, false, false},
      {{"Productivity"}, {"Goals"}, {"Work"}, ui::Idiom::mac, false, false, false},
      {{}, {}, {"Work"}, ui::Idiom::mac, false, true, true},
      {{}, {}, {"Work"}, ui::Idiom::phone, false, false, false},
  };
  for (const Case& c : cases) {
    creator = std::make_shared<Creator>();
    mount(c.idiom);
    editor->isProjectSelected.set(true);
    editor->projectTitle.set("Garden");
    showTags(c.tops, c.categories, c.projects);
    const std::string label = (c.tops + c.categories + c.projects).join(",").toStdString();
    EXPECT_EQ(shows("Journal"), c.journal) << label;
    EXPECT_EQ(shows("Project"), c.project) << label;
    EXPECT_EQ(shows("Event"), c.event) << label;
  }
}

TEST_F(PanelTest, NoLabelsOnTheFirstScreen) {
  creator->screenNumber.set(1);
  mount();
  showTags({"Journal"}, {"Random"}, {});
  EXPECT_FALSE(shows("Journal"));
  EXPECT_FALSE(shows("Event"));
}

TEST_F(PanelTest, AProjectEntryKeepsTheEventChipEmpty) {
  mount();
  showTags({}, {}, {}, "Orvel Reference Project\nOrvelProject: Garden");
  creator->entry.set({.text = "Orvel Reference Project\nOrvelProject: Garden"});
  host->settle();
  EXPECT_FALSE(shows("Event"));
}

TEST_F(PanelTest, TheJournalCardOutlinesThePathAndItsTapsOpenTheJournalsTab) {
  mount();
  editor->subcategoryTags.set({"Career Goals", "Unlisted"});
  showTags({"Productivity"}, {"Goals"}, {});
  const QStringList texts = host->texts();
  for (const char* label : {"Journal", "Productivity", "Goals", "Career Goals"})
    EXPECT_TRUE(shows(label)) << label;
  EXPECT_FALSE(shows("Unlisted"));
  EXPECT_NE(host->symbol("flag"), nullptr); // the catalogue's symbol for Goals

  host->tap("Career Goals"); // sub-category rows have no action
  EXPECT_EQ(creator->selectedTab.get(), 0);
  for (ui::Node* target :
       {host->text("Goals"), host->text("Productivity"), host->text("Journal"), host->symbol("leaf")}) {
    creator->selectedTab.set(0);
    host->tap(target);
    EXPECT_EQ(creator->selectedTab.get(), 1);
  }
}

TEST_F(PanelTest, TheProjectCardShowsTheProjectAndItsListedSubprojectsAndOpensTheProjectsTab) {
  mount();
  editor->isProjectSelected.set(true);
  editor->projectTitle.set("Garden");
  editor->subprojectTitle.set("Seeds");
  editor->subprojectTags.set({"Planning", "Not a work subproject"});
  showTags({}, {}, {"Work", "Unknown type"});
  EXPECT_EQ(host->all([](const ui::Node& n) { return n.primitive().label() == "Garden"; }).size(), 2u);
  // Only the first project type lists Planning.
  EXPECT_EQ(host->all([](const ui::Node& n) { return n.primitive().label() == "Seeds"; }).size(), 1u);
  EXPECT_NE(host->symbol("questionmark"), nullptr);
  host->tap(host->symbol("list.bullet.clipboard"));
  EXPECT_EQ(creator->selectedTab.get(), 2);
  creator->selectedTab.set(0);
  host->tap("Seeds");
  EXPECT_EQ(creator->selectedTab.get(), 2);
  EXPECT_EQ(creator->entry.get(), DiaryEntry{});
}

TEST_F(PanelTest, TheAiCardShowsTheLabelsOfTheConversation) {
  mount();
  const QString talk =
      "Talk\nOrvelGJ\nOrvelCW\nselectedTop:Guided Journaling\nselectedTopSymbol:book\nselectedSub:Gratitude";
  creator->entry.set({.text = talk});
  advance(1.5); // the opening reads the entry
  showTags({"Journal"}, {}, {}, talk);
  EXPECT_TRUE(shows("AI Journal"));
  EXPECT_TRUE(shows("Guided Journaling"));
  EXPECT_TRUE(shows("Gratitude"));
  EXPECT_NE(host->symbol("book"), nullptr);
  host->tap("AI Journal");
  EXPECT_EQ(creator->selectedTab.get(), 1);
}

TEST_F(PanelTest, TheModeBadgesFollowTheCodesInModeOrder) {
  mount();
  creator->text.set("OrvelCW\nthen\nOrvelGJ");
  ui::TestHost badges(editor->AiLabels());
  const auto laurel = badges.symbol("laurel.leading");
  const auto brush = badges.symbol("paintbrush.pointed.fill");
  ASSERT_TRUE(laurel && brush);
  EXPECT_LT(badges.frame(laurel).top(), badges.frame(brush).top());
  EXPECT_EQ(badges.symbol("bolt.heart.fill"), nullptr);
}

TEST_F(PanelTest, TheHashtagRowShowsChipsUnlessAllTagsAreReserved) {
  mount();
  editor->tags.set({"Journal", "Event"});
  host->settle();
  EXPECT_FALSE(shows("Journal"));
  editor->tags.set({"Journal", "trip"});
  host->settle();
  EXPECT_TRUE(shows("trip"));
  EXPECT_TRUE(shows("Journal"));
}

TEST_F(PanelTest, AddTagsAppendsTheHashtagLineSavesAndShowsTheChips) {
  mount();
  const DiaryEntry stored = savedEntry("Run");
  show(stored);
  advance(1.5);
  host->tap(host->symbol("tag.fill"));
  ASSERT_EQ(host->presentations().size(), 1u);
  ui::Node* field = host->role("textField");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(host->runtime().focusedNode(), field) << "the popover opens for typing";
  host->type(field, "morning run, Gym");
  host->tap("Done");
  host->settle();
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(storedNotes(stored.id), "Run\n#morningrun #Gym\n");
  EXPECT_TRUE(shows("morningrun"));
  EXPECT_TRUE(shows("Gym"));
  EXPECT_EQ(editor->tagInput.get(), "");
}

TEST_F(PanelTest, ButtonsAreHiddenWhileTheAssistantIsOn) {
  creator->isAiOn.set(true);
  mount();
  EXPECT_FALSE(shows("Save"));
  EXPECT_NE(host->symbol("tag.fill"), nullptr);
  creator->isAiOn.set(false);
  host->settle();
  EXPECT_TRUE(shows("Save"));
}

} // namespace
