// "Add Page to Orvel": the refusals and their alert, the page's line, the
// panel's save read back from the calendar file, and the editor's save once
// the attempt has ended.

#include "PanelFixture.h"
#include "SavedEntry.h"

#include "foundation/Files.h"

#include <QDirIterator>

namespace {

class AddPageTest : public PanelFixture {
protected:
  AddPageTest() {
    server.serve("/page", "<!DOCTYPE html><html><body style='min-height:600px'><p>A page</p></body></html>");
  }
  QString pageAddress() const { return server.url("/page").toString(); }
  // The open entry, stored, shown with its texts as the editor splits them.
  DiaryEntry openStored(const QString& userText) {
    const DiaryEntry stored = testsupport::savedThroughSharedStore(clock, DiaryEntry{
                                                                              .date = foundation::Date::now(),
                                                                              .text = userText,
                                                                              .eventName = "Walk",
                                                                          });
    editor->entry.set(stored);
    editor->editingText.set(userText);
    return stored;
  }
  void tapAdd() { ASSERT_TRUE(host->tap("Add Page to Orvel")); }
  // The notes as the event's calendar file holds them (its DESCRIPTION, unfolded).
  QString notesInCalendarFile(const QString& identifier) {
    const QString folder = AuthorizationManager::shared()->eventStore().calendarsFolder();
    QDirIterator files(folder, {identifier + ".ics"}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext()) return QStringLiteral("<no file>");
    QString text = QString::fromUtf8(foundation::readFile(files.next()).data);
    text.replace("\r\n", "\n").replace("\n ", "");
    for (const QString& line : text.split(u'\n'))
      if (line.startsWith("DESCRIPTION:"))
        return line.mid(12)
            .replace("\\n", "\n")
            .replace("\\,", ",")
            .replace("\\;", ";")
            .replace("\\\\", "\\");
    return QStringLiteral("<no notes>");
  }
  int calendarFiles() {
    const QString folder = AuthorizationManager::shared()->eventStore().calendarsFolder();
    QDirIterator files(folder, {"*.ics"}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    for (; files.hasNext(); files.next()) ++count;
    return count;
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
  EXPECT_EQ(editor->extractedReferences.get(), "");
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
  EXPECT_TRUE(host->presentations().empty());
}

// One page per entry, tested on the entry's text: "URLID:" inside the user's
// own words counts.
TEST_F(AddPageTest, AnEntryWithAPageIsRefusedWithTheDuplicateAlert) {
  const DiaryEntry stored = openStored("Notes on URLID: things");
  openPage("/page");
  editor->currentURL.set(pageAddress() + "#elsewhere");
  host->settle();
  tapAdd();
  ASSERT_TRUE(clock.runUntil([&] { return editor->selectionCompletes == 1; }, 30));
  host->settle();
  EXPECT_NE(host->text("Duplicate"), nullptr);
  EXPECT_NE(
      host->text("You can only add one web page per Orvel. Create a New Orvel or Open one that does not "
                 "already contain a web page."),
      nullptr);
  EXPECT_TRUE(log.contains("Duplicate URL detected, triggering alert."));
  EXPECT_EQ(editor->extractedReferences.get(), "");
  EXPECT_EQ(notesInCalendarFile(stored.id), "Notes on URLID: things");
  host->tap("New Orvel");
  EXPECT_EQ(editor->newOrvels, 1);
}

TEST_F(AddPageTest, ThePageIsSavedWithTheEntryBeforeTheEditorsSave) {
  const DiaryEntry stored = openStored("Day");
  openPage("/page");
  tapAdd();
  ASSERT_TRUE(clock.runUntil([&] { return editor->selectionCompletes == 1; }, 30));
  const QString line = "\nURLID: " + pageAddress();
  EXPECT_EQ(editor->referencesAtSelectionComplete, QStringList{line});
  EXPECT_EQ(editor->saves, 1) << "the panel's save ended first";
  EXPECT_EQ(notesInCalendarFile(stored.id), "Day\n" + line);
  EXPECT_EQ(editor->text.get(), "Day\n" + line);
  ASSERT_TRUE(editor->selectedEntry.get());
  EXPECT_EQ(editor->selectedEntry.get()->text, "Day\n" + line);
  EXPECT_EQ(editor->entry.get().text, "Day\n" + line);
  EXPECT_EQ(editor->currentURL.get(), pageAddress());
  EXPECT_TRUE(log.contains("Added reference: <private: " + QString::number(line.size()) + " chars>"));
  EXPECT_EQ(calendarFiles(), 1);
}

// The calendar refuses the save: the alert tells why, the editor's save does
// not run, and the line stays, so a second Add replaces it.
TEST_F(AddPageTest, AFailedSaveShowsItsErrorAndKeepsOneLine) {
  DiaryEntry stored = openStored("Day");
  stored.eventEndDate = stored.date.addingTimeInterval(-60);
  editor->entry.set(stored);
  openPage("/page");
  for (int attempt = 0; attempt < 2; ++attempt) {
    tapAdd();
    ASSERT_TRUE(clock.runUntil([&] { return !host->presentations().empty(); }, 30));
    EXPECT_NE(host->text("Event ends before it starts."), nullptr);
    host->tap("Close");
  }
  EXPECT_EQ(editor->selectionCompletes, 0);
  EXPECT_EQ(editor->saves, 0);
  EXPECT_EQ(editor->extractedReferences.get(), "\nURLID: " + pageAddress());
  EXPECT_EQ(editor->selectedEntry.get()->text, "Day\n\nURLID: " + pageAddress());
  EXPECT_EQ(notesInCalendarFile(stored.id), "Day");
  EXPECT_TRUE(log.contains("Error saving entry: Event ends before it starts."));
}

// A new entry the calendar does not hold yet is left to the editor's save,
// so it does not become two items.
TEST_F(AddPageTest, AnEntryNeverSavedIsLeftToTheEditorsSave) {
  editor->entry.set(
      DiaryEntry{.id = "8C1F4D0A-0000-4000-8000-000000000001", .date = foundation::Date::now()});
  openPage("/page");
  tapAdd();
  ASSERT_TRUE(clock.runUntil([&] { return editor->selectionCompletes == 1; }, 30));
  clock.runUntilIdle();
  EXPECT_EQ(editor->referencesAtSelectionComplete, QStringList{"\nURLID: " + pageAddress()});
  EXPECT_EQ(editor->saves, 0);
  EXPECT_EQ(calendarFiles(), 0);
}

// The panel appeared on one entry and another was opened since: the page
// and the texts go to the open entry, and the first keeps its notes.
TEST_F(AddPageTest, ThePageGoesToTheEntryOpenNowNotTheOneSelectedAtAppearance) {
  const DiaryEntry first = openStored("First");
  openPage("/page");
  ASSERT_EQ(editor->selectedEntry.get()->id, first.id);
  const DiaryEntry second = openStored("Second");
  host->settle();
  tapAdd();
  ASSERT_TRUE(clock.runUntil([&] { return editor->selectionCompletes == 1; }, 30));
  EXPECT_EQ(notesInCalendarFile(second.id), "Second\n\nURLID: " + pageAddress());
  EXPECT_EQ(notesInCalendarFile(first.id), "First");
  EXPECT_EQ(editor->selectedEntry.get()->id, second.id);
}

} // namespace
