// "Add Page to Orvel": the refusals and their alert, the page's line as the
// panel hands it to the editor (which adds it and saves), one press at a
// time, and the editor's save once the attempt has ended. What reaches the
// calendar file is tested with the real editor.

#include "EntryAdditionWritten.h"
#include "PanelFixture.h"

namespace {

using testsupport::written;

class AddPageTest : public PanelFixture {
protected:
  AddPageTest() {
    server.serve("/page", "<!DOCTYPE html><html><body style='min-height:600px'><p>A page</p></body></html>");
  }
  QString pageAddress() const { return server.url("/page").toString(); }
  void tapAdd() { ASSERT_TRUE(host->tap("Add Page to Orvel")); }
  // Waits until the panel has handed an addition over.
  bool handedOver(size_t count) {
    return clock.runUntil([&] { return editor->additions.size() >= count; }, 30);
  }
};

TEST_F(AddPageTest, OnTheNewEntryScreenTheAlertOffersANewOrvel) {
  editor->screenNumber.set(1);
  openPage("/page");
  ASSERT_TRUE(logged("Validation succeeded — page is non-blank or has enough content."));
  log.clear();
  for (const char* button : {"Close", "New Orvel"}) {
    tapAdd();
    ASSERT_EQ(host->presentations().size(), 1u);
    EXPECT_NE(host->text("Orvel Closed"), nullptr);
    EXPECT_NE(host->text("Open or add New Orvel first."), nullptr);
    host->tap(button);
    EXPECT_TRUE(host->presentations().empty()) << button;
  }
  EXPECT_EQ(editor->newOrvels, 1);
  clock.runUntilIdle();
  EXPECT_EQ(editor->selectionCompletes, 0);
  EXPECT_TRUE(editor->additions.empty());
  EXPECT_EQ(log.lines().mid(0, 3), (QStringList{"Add Page started", "Current screenNumber: 1",
                                                "User is on screen 1, triggering alert."}));
}

TEST_F(AddPageTest, WithoutAWebViewNothingHappens) {
  mount();
  expand();
  tapAdd();
  clock.runUntilIdle();
  EXPECT_TRUE(log.contains("webView is nil"));
  EXPECT_EQ(editor->selectionCompletes, 0);
  EXPECT_TRUE(editor->additions.empty());
  EXPECT_TRUE(host->presentations().empty());
}

// One page per entry, tested on the entry's whole text: "URLID:" inside the
// user's own words counts. The editor's refusal shows the "Duplicate" alert.
TEST_F(AddPageTest, AnEntryWithAPageIsRefusedWithTheDuplicateAlert) {
  openPage("/page");
  tapAdd();
  ASSERT_TRUE(handedOver(1));
  const auto& holdsOne = editor->additions[0].holdsOne;
  ASSERT_TRUE(holdsOne);
  EXPECT_TRUE(holdsOne("", "Notes on URLID: things"));
  EXPECT_TRUE(holdsOne("", "Day\nURLID: https://a.org/"));
  EXPECT_FALSE(holdsOne("URLID: https://a.org/", "Day")) << "the lines not saved yet do not count";
  EXPECT_EQ(editor->selectionCompletes, 0) << "not before the editor answers";

  editor->additions[0].answered(EntryAddition::Outcome::holdsOne, {});
  clock.runUntilIdle();
  host->settle();
  EXPECT_NE(host->text("Duplicate"), nullptr);
  EXPECT_NE(
      host->text("You can only add one web page per Orvel. Create a New Orvel or Open one that does not "
                 "already contain a web page."),
      nullptr);
  EXPECT_TRUE(log.contains("Duplicate URL detected, triggering alert."));
  EXPECT_EQ(editor->selectionCompletes, 1);
  EXPECT_EQ(editor->saves, 0);
  host->tap("New Orvel");
  EXPECT_EQ(editor->newOrvels, 1);
}

// The page's line follows the reference lines after one line feed (or
// replaces the page line there), then the editor's save runs, once per press.
TEST_F(AddPageTest, ThePageIsHandedToTheEditorOnePressAtATimeBeforeTheEditorsSave) {
  openPage("/page");
  tapAdd();
  tapAdd();
  ASSERT_TRUE(handedOver(1));
  clock.runUntilIdle();
  ASSERT_EQ(editor->additions.size(), 1u) << "a second press while the first runs does nothing";
  const QString line = "URLID: " + pageAddress();
  const EntryAddition& addition = editor->additions[0];
  EXPECT_EQ(written(addition, ""), std::pair(line, true));
  EXPECT_EQ(written(addition, "PhotoUID: a|b"), std::pair("PhotoUID: a|b\n" + line, true));
  EXPECT_EQ(written(addition, "URLID: https://old.org/\nSongUID: 1|t|a"),
            std::pair(line + "\nSongUID: 1|t|a", true));
  EXPECT_TRUE(log.contains("Added reference: <private: " + QString::number(line.size()) + " chars>"));

  addition.answered(EntryAddition::Outcome::saved, "walk");
  EXPECT_EQ(editor->saves, 1);
  EXPECT_EQ(editor->additionsAtSelectionComplete, std::vector<size_t>{1})
      << "the editor's save after the panel's";
  EXPECT_TRUE(host->presentations().empty());
  tapAdd();
  EXPECT_TRUE(handedOver(2)) << "the next press is taken";
}

// A save that failed is the editor's to tell; its own save still runs.
TEST_F(AddPageTest, AnUnsavedPageShowsNoAlertOfThePanel) {
  openPage("/page");
  tapAdd();
  ASSERT_TRUE(handedOver(1));
  editor->additions[0].answered(EntryAddition::Outcome::notSaved, {});
  clock.runUntilIdle();
  host->settle();
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(editor->saves, 0);
  EXPECT_EQ(editor->selectionCompletes, 1);
}

} // namespace
