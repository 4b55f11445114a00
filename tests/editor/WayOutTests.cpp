// Every way out of an entry keeps what was typed in it, under its own entry,
// and nothing else: the triggers against the times of an opening, over the
// calendar files; the round trip of an entry opened and saved again; another
// program's change met with and without typed text.

#include "EditorFixture.h"
#include "SavedEntry.h"

#include "appstate/EntrySwitch.h"
#include "eventkit/EventStore.h"
#include "store/AuthorizationManager.h"

namespace {

const QString block = "Orvel Reference Topic Tags:   \n >>>> #Journal\n > #Random";

class WayOutTest : public EditorFixture {
protected:
  int updates() const { return int(log.lines().filter("Updated entry: ").size()); }
};

// The tab handler runs before the entry's change handler when both change in
// one update pass: the typed text still goes to its own entry.
TEST_F(WayOutTest, ATabChangeAndAnEntryChangeInOnePassSaveTheTextUnderItsOwnEntry) {
  mount();
  const DiaryEntry alpha = open("Alpha words");
  const DiaryEntry beta = savedEntry("Beta words");
  creator->editingText.set("Alpha words, typed");
  host->settle();
  creator->selectedTab.set(1);
  creator->entry.set(beta);
  host->settle();
  advance(1.5);
  EXPECT_EQ(notesInCalendarFile(alpha.id), "Alpha words, typed\n");
  EXPECT_EQ(notesInCalendarFile(beta.id), "Beta words");
  EXPECT_EQ(creator->editingText.get(), "Beta words");
  EXPECT_EQ(updates(), 1) << "saved once";
}

// A bookmark picked on the new-entry screen while the new entry's opening
// still reads it: the saved event holds the page line, and so does the editor.
TEST_F(WayOutTest, ABookmarkPickedJustAfterNewIsSavedWithItsPageLine) {
  startsNewEntries = true;
  creator->screenNumber.set(1);
  mount();
  open("Before");
  editor->startNewEntry();
  host->settle();
  advance(0.3);
  editor->addWebPage("https://river.example/");
  host->settle();
  advance(1.5);
  const QString identifier = creator->entry.get().id;
  EXPECT_EQ(notesInCalendarFile(identifier), "URLID: https://river.example/");
  EXPECT_EQ(creator->extractedReferences.get(), "URLID: https://river.example/");
}

struct Trigger {
  const char* name;
  std::function<void(Creator&, const DetailView&)> run;
  // What the entry open at the trigger holds afterwards, from its text and
  // what was typed in it.
  std::function<QString(const QString& text)> written;
};

TEST_F(WayOutTest, EachTriggerBeforeDuringAndAfterAnOpeningKeepsEachFilesText) {
  const auto same = [](const QString& text) { return text; };
  const Trigger triggers[] = {
      {"Save", [](Creator&, const DetailView& e) { e.SaveorUpdate(); }, same},
      {"tab change", [](Creator& c, const DetailView&) { c.selectedTab.set(2); }, same},
      {"card switch", [](Creator&, const DetailView&) { EntrySwitch::shared()->open({}); }, same},
      {"New", [](Creator&, const DetailView& e) { e.startNewEntry(); }, same},
      {"block chosen",
       [](Creator&, const DetailView& e) {
         e.selectedTopLevel.set(QString("Journal"));
         e.selectedCategory.set(QString("Random"));
         e.selectionComplete();
       },
       [](const QString& text) { return text + "\n" + block; }},
      {"bookmark picked", [](Creator&, const DetailView& e) { e.addWebPage("https://river.example/"); },
       [](const QString& text) { return text + "\nURLID: https://river.example/"; }},
      {"window closed", [](Creator&, const DetailView&) { EntrySwitch::shared()->keepTypedTexts([](bool) {}); },
       same},
  };
  enum class When { before, during, after };
  for (const Trigger& trigger : triggers) {
    for (const When when : {When::before, When::during, When::after}) {
      SCOPED_TRACE(std::string(trigger.name) + (when == When::before   ? " before"
                                                : when == When::during ? " during"
                                                                       : " after"));
      creator = std::make_shared<Creator>();
      mount();
      const DiaryEntry alpha = open("Alpha words\n > #Work");
      const DiaryEntry beta = savedEntry("Beta words");
      creator->editingText.set("Alpha words and more");
      host->settle();
      if (when == When::before) {
        trigger.run(*creator, *editor);
        host->settle();
        advance(2);
        show(beta);
      } else {
        show(beta);
        advance(when == When::during ? 0.3 : 1.5);
        trigger.run(*creator, *editor);
        host->settle();
      }
      advance(2.5);
      const QString typed = "Alpha words and more\n > #Work";
      EXPECT_EQ(notesInCalendarFile(alpha.id), when == When::before ? trigger.written(typed) : typed);
      EXPECT_EQ(notesInCalendarFile(beta.id), when == When::before ? "Beta words" : trigger.written("Beta words"));
    }
  }
}

// Opened and saved without typing, an entry keeps its text byte for byte;
// text typed at its end follows its last line.
TEST_F(WayOutTest, AReopenedEntryKeepsItsTextAndTakesTypedWordsAtItsEnd) {
  const QString texts[] = {"Planned the week\n\nOrvel Reference Topic Tags:   \n >>>> #Journal\n > #Random",
                           "  Indented\nSame\nSame\n",
                           "Walk\nURLID: https://river.example/\nafter the page"};
  for (const QString& text : texts) {
    creator = std::make_shared<Creator>();
    mount();
    const DiaryEntry stored = open(text);
    editor->SaveorUpdate();
    host->settle();
    EXPECT_EQ(notesInCalendarFile(stored.id), text);
  }
  creator = std::make_shared<Creator>();
  mount();
  const DiaryEntry stored = open("Walk\n > #Work");
  creator->editingText.set(creator->editingText.get() + "\nBy the river");
  editor->SaveorUpdate();
  host->settle();
  EXPECT_EQ(notesInCalendarFile(stored.id), "Walk\nBy the river\n > #Work");
  show(creator->entry.get());
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "Walk\nBy the river");

  // Saved without reference lines, an entry ends in a line feed; typing at
  // its end continues its last line.
  creator = std::make_shared<Creator>();
  mount();
  const DiaryEntry plain = open("Walk\n");
  EXPECT_EQ(creator->editingText.get(), "Walk");
  creator->editingText.set(creator->editingText.get() + " by the river");
  editor->SaveorUpdate();
  host->settle();
  EXPECT_EQ(notesInCalendarFile(plain.id), "Walk by the river\n");
}

// Another program rewrites the open entry's file.
TEST_F(WayOutTest, AnotherProgramsChangeIsShownWhenNothingWasTypedAndRefusedOverTypedText) {
  mount();
  const DiaryEntry stored = open("Walk");
  eventkit::EventStore peer; // another program over the same folders
  const auto rewrite = [&](const QString& notes) {
    const eventkit::EventPtr event = peer.eventWithIdentifier(stored.id);
    ASSERT_TRUE(event);
    event->notes = notes;
    ASSERT_TRUE(peer.saveEvent(event, eventkit::Span::thisEvent, true).ok());
  };
  rewrite("Walk, changed by a peer");
  AuthorizationManager::shared()->fetchEntriesAndUpdate();
  host->settle();
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "Walk, changed by a peer") << "nothing typed: the newer version shows";

  creator->editingText.set("Walk, changed by a peer, and typed");
  host->settle();
  rewrite("Walk, changed again");
  AuthorizationManager::shared()->fetchEntriesAndUpdate();
  host->settle();
  advance(1.5);
  host->tap("Save");
  host->settle();
  EXPECT_EQ(notesInCalendarFile(stored.id), "Walk, changed again");
  EXPECT_EQ(creator->editingText.get(), "Walk, changed by a peer, and typed") << "the typed text stays";
  EXPECT_NE(host->text("The calendar item was changed by another program since it was read, so it was not "
                       "overwritten."),
            nullptr);
}

// A strip of the Home tab saves the open entry with the editor's texts and a
// line of its own, and hands the saved entry back: nothing is refused.
TEST_F(WayOutTest, TheOpenEntrySavedElsewhereWithTheTextsOpensWithoutARefusal) {
  mount();
  const DiaryEntry stored = open("Walk");
  creator->editingText.set("Walk, typed");
  host->settle();
  DiaryEntry withSong = creator->entry.get();
  withSong.text = "Walk, typed\nSongUID: 7|Song|Artist";
  const DiaryEntry saved = testsupport::savedThroughSharedStore(clock, withSong);
  creator->entry.set(saved);
  host->settle();
  advance(1.5);
  EXPECT_EQ(notesInCalendarFile(stored.id), "Walk, typed\nSongUID: 7|Song|Artist");
  EXPECT_EQ(creator->editingText.get(), "Walk, typed");
  EXPECT_FALSE(editor->showErrorAlert.get());
}

} // namespace
