#include "EditorFixture.h"

#include "PhotoFiles.h"

#include "foundation/Files.h"
#include "foundation/ISO8601DateFormatter.h"
#include "photos/PhotoLibrary.h"

#include "store/AuthorizationManager.h"
#include "store/SettingsManager.h"

#include <QDirIterator>

namespace {

class SavingTest : public EditorFixture {
protected:
  ui::Node* saveButton() const { return host->text("Save"); }
  // A picture in the photo library, taken at `takenAt` (ISO 8601, UTC).
  photos::Asset photo(const QString& name, const QString& takenAt) {
    photos::PhotoLibrary& library = photos::PhotoLibrary::shared();
    const auto date = foundation::ISO8601DateFormatter().date(takenAt);
    EXPECT_TRUE(date);
    phototest::writeJpeg(
        library.folder() + "/" + name, {16, 16},
        phototest::Exif{phototest::exifDateText(date.value_or(clock.now())), "+00:00", {}, 0});
    EXPECT_TRUE(library.refreshNow().ok());
    for (const photos::Asset& asset : library.fetchAssets(photos::FetchOptions{}))
      if (asset.originalFilename == name) return asset;
    ADD_FAILURE() << "no asset for " << name.toStdString();
    return {};
  }
};

TEST_F(SavingTest, SavesTheTrimmedUserTextAndTheReferenceLinesIntoTheCalendar) {
  mount();
  const DiaryEntry stored = open("Old words\n > #Work");
  creator->editingText.set("\n  New words\n\nsecond line  \n\n");
  host->tap(saveButton());
  EXPECT_TRUE(editor->isLoadingSave.get());
  host->settle();
  EXPECT_EQ(storedNotes(stored.id), "New words\n\nsecond line\n > #Work");
  EXPECT_EQ(creator->entry.get().text, "New words\n\nsecond line\n > #Work");
  EXPECT_EQ(creator->text.get(), "New words\n\nsecond line\n > #Work");
  EXPECT_EQ(saves, 1);
  EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(),
                          [](const QString& line) { return line.startsWith("Updated entry: "); }));
  advance(0.9);
  EXPECT_TRUE(editor->isLoadingSave.get());
  advance(0.1);
  EXPECT_FALSE(editor->isLoadingSave.get());
  // The saved entry coming back is no new opening: the texts stay.
  EXPECT_EQ(creator->editingText.get(), "\n  New words\n\nsecond line  \n\n");
}

TEST_F(SavingTest, ANewEntryGetsTheCalendarItemsIdentifierOnItsFirstSave) {
  mount();
  show({.id = "3F2504E0-4F89-11D3-9A0C-0305E82C3301", .date = clock.now(), .eventName = "Fresh"});
  advance(1.5);
  creator->extractedReferences.set("URLID: http://127.0.0.1:9/\n > #Work");
  editor->SaveorUpdate();
  host->settle();
  const QString identifier = creator->entry.get().id;
  EXPECT_NE(identifier, "3F2504E0-4F89-11D3-9A0C-0305E82C3301");
  EXPECT_EQ(storedNotes(identifier), "URLID: http://127.0.0.1:9/\n > #Work");
  EXPECT_EQ(editor->categoryTags.get(), QStringList{"Work"});
  creator->editingText.set("Later");
  editor->SaveorUpdate();
  host->settle();
  EXPECT_EQ(creator->entry.get().id, identifier);
  EXPECT_EQ(storedNotes(identifier), "Later\nURLID: http://127.0.0.1:9/\n > #Work");
}

// Saved, then another entry, then the saved one again: it shows its own
// text, and the next save keeps its own lines in its own calendar file.
TEST_F(SavingTest, AnEntryOpenedAgainAfterAnotherShowsAndSavesItsOwnText) {
  mount();
  const DiaryEntry first = open("Alpha words\n > #Work");
  host->tap(saveButton());
  host->settle();
  const DiaryEntry savedFirst = creator->entry.get();
  ASSERT_EQ(savedFirst.id, first.id);
  const DiaryEntry second = open("Beta words\n > #Home");
  EXPECT_EQ(creator->editingText.get(), "Beta words");

  show(savedFirst);
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "Alpha words");
  EXPECT_EQ(creator->extractedReferences.get(), " > #Work");
  EXPECT_EQ(editor->categoryTags.get(), QStringList{"Work"});
  creator->editingText.set("Alpha words, later");
  host->tap(saveButton());
  host->settle();
  EXPECT_EQ(notesInCalendarFile(first.id), "Alpha words, later\n > #Work");
  EXPECT_EQ(notesInCalendarFile(second.id), "Beta words\n > #Home");
}

// A save that answers after another entry has opened leaves the editor on
// that entry: its texts are not put under the saved entry.
TEST_F(SavingTest, ASaveAnsweredAfterAnotherEntryOpenedLeavesTheEditorOnIt) {
  mount();
  const DiaryEntry other = savedEntry("Other words\n > #Home");
  show({.id = "3F2504E0-4F89-11D3-9A0C-0305E82C3301", .date = clock.now(), .eventName = "Fresh"});
  advance(1.5);
  creator->editingText.set("Fresh words");
  editor->SaveorUpdate();
  creator->entry.set(other);
  host->runtime().update(); // the editor sees the other entry before the save answers
  host->settle();
  EXPECT_EQ(creator->entry.get().id, other.id);
  advance(1.5);
  EXPECT_EQ(creator->editingText.get(), "Other words");
  host->tap(saveButton());
  host->settle();
  EXPECT_EQ(notesInCalendarFile(other.id), "Other words\n > #Home");
}

TEST_F(SavingTest, AFailedSaveKeepsTheEditorAndShowsTheErrorThenASecondSaveWorks) {
  mount();
  const DiaryEntry stored = open("Kept");
  denyCalendarAccess();
  creator->editingText.set("Edited");
  host->tap(saveButton());
  host->settle();
  EXPECT_TRUE(log.contains("Error saving entry: Access not granted."))
      << log.lines().join("\n").toStdString();
  EXPECT_FALSE(editor->isLoadingSave.get());
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(creator->editingText.get(), "Edited");
  EXPECT_EQ(creator->text.get(), "Kept");
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Access not granted."), nullptr);
  host->tap("OK");

  grantCalendarAccess();
  EXPECT_EQ(storedNotes(stored.id), "Kept");
  host->tap(saveButton());
  host->settle();
  EXPECT_EQ(storedNotes(stored.id), "Edited\n");
  EXPECT_EQ(saves, 1);
  advance(1.0);
  EXPECT_FALSE(editor->isLoadingSave.get());
}

TEST_F(SavingTest, ASaveWhileAnOpeningIsPendingWaitsForItAndKeepsTheEntrysText) {
  mount();
  const DiaryEntry stored = savedEntry("  Dear diary\n > #Work\n > #Work");
  show(stored);
  advance(0.2); // the texts are emptied, the entry not read yet
  editor->SaveorUpdate();
  host->settle();
  EXPECT_TRUE(log.lines().filter("Updated entry: ").isEmpty()) << "the save waits for the opening";
  advance(0.5);
  EXPECT_EQ(log.lines().filter("Updated entry: ").size(), 1);
  // Nothing was typed: the entry's text stays byte for byte.
  EXPECT_EQ(notesInCalendarFile(stored.id), "  Dear diary\n > #Work\n > #Work");
}

TEST_F(SavingTest, DeleteAsksFirstAndNoLeavesEverythingAsItWas) {
  mount();
  const DiaryEntry stored = open("Gone soon\n > #Work");
  host->tap(host->symbol("trash"));
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Are you sure? This action cannot be undone."), nullptr);
  host->tap("No");
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(storedNotes(stored.id), "Gone soon\n > #Work");
  EXPECT_EQ(creator->screenNumber.get(), 2);

  host->tap(host->symbol("trash"));
  host->tap("Yes");
  host->settle();
  EXPECT_EQ(storedNotes(stored.id), "<no event>");
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(newEntries, 1);
  EXPECT_EQ(creator->screenNumber.get(), 1);
  EXPECT_EQ(creator->text.get(), "");
  EXPECT_FALSE(creator->done.get());
  EXPECT_TRUE(editor->categoryTags.get().isEmpty());
}

// The confirmation opens with the focus on "No": Return at once keeps the entry.
TEST_F(SavingTest, TheDeleteConfirmationOpensOnNoSoReturnKeepsTheEntry) {
  mount();
  const DiaryEntry stored = open("Gone soon\n > #Work");
  host->tap(host->symbol("trash"));
  ASSERT_EQ(host->presentations().size(), 1u);
  const ui::Node* focused = host->runtime().focusedNode();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->primitive().role(), "button");
  const auto within = [focused](const ui::Node* node) {
    for (; node; node = node->parent())
      if (node == focused) return true;
    return false;
  };
  EXPECT_TRUE(within(host->text("No")));
  EXPECT_FALSE(within(host->text("Yes")));
  host->pressKey(Qt::Key_Return);
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(storedNotes(stored.id), "Gone soon\n > #Work");
  EXPECT_EQ(deletions, 0);
}

TEST_F(SavingTest, ADeletionElsewhereResetsTheEditorWithoutDeletingItsEntryAndLowersTheFlag) {
  mount();
  const DiaryEntry stored = open("Still here\n > #Work");
  deleteTriggered->deleteTriggered.set(true);
  host->settle();
  EXPECT_FALSE(deleteTriggered->deleteTriggered.get());
  EXPECT_EQ(storedNotes(stored.id), "Still here\n > #Work");
  EXPECT_EQ(deletions, 0);
  EXPECT_EQ(newEntries, 1);
  EXPECT_EQ(creator->screenNumber.get(), 1);
  EXPECT_EQ(creator->text.get(), "");
  EXPECT_TRUE(editor->categoryTags.get().isEmpty());
}

TEST_F(SavingTest, AFailedDeleteKeepsTheEntryOpenAndShowsTheError) {
  struct Case {
    QString id;
    QString message;
  };
  const Case cases[] = {{"", "Entry does not have a valid ID for deletion."}, {"unknown", "Event not found"}};
  for (const Case& c : cases) {
    creator = std::make_shared<Creator>();
    mount();
    show({.id = c.id == "" ? "placeholder" : c.id, .text = "Stay\n > #Work"});
    advance(1.5);
    DiaryEntry shown = creator->entry.get();
    shown.id = c.id;
    EditorTexts texts = editor->owner.get();
    texts.written = {EntryKey::of(shown)}; // not a new opening
    editor->owner.set(texts);
    creator->entry.set(shown);
    host->settle();
    host->tap(host->symbol("trash"));
    host->tap("Yes");
    host->settle();
    EXPECT_FALSE(editor->isLoading.get());
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(newEntries, 0);
    EXPECT_EQ(creator->screenNumber.get(), 2) << c.message.toStdString();
    EXPECT_EQ(creator->text.get(), "Stay\n > #Work");
    EXPECT_NE(host->text(c.message), nullptr) << c.message.toStdString();
  }
}

TEST_F(SavingTest, NewSavesThenResetsTheEditorAndStartsANewEntry) {
  mount();
  const DiaryEntry stored = open("Before\n > #Work");
  creator->showPhotoCol.set(true);
  creator->editingText.set("After");
  host->tap("New Orvel");
  host->settle();
  EXPECT_EQ(storedNotes(stored.id), "After\n > #Work");
  advance(0.9);
  EXPECT_EQ(creator->screenNumber.get(), 2);
  advance(0.1);
  EXPECT_EQ(creator->screenNumber.get(), 1);
  EXPECT_TRUE(creator->showCategoryRowSide.get());
  EXPECT_FALSE(creator->showPhotoCol.get());
  EXPECT_EQ(newEntries, 0);
  advance(0.1);
  EXPECT_EQ(newEntries, 1);
}

TEST_F(SavingTest, NewAfterAFailedSaveStaysOnTheEntry) {
  mount();
  open("Before");
  denyCalendarAccess();
  host->tap("New Orvel");
  advance(2);
  EXPECT_EQ(creator->screenNumber.get(), 2);
  EXPECT_EQ(newEntries, 0);
}

TEST_F(SavingTest, CloseLeavesWithoutSavingAndFindsThePhotoAgainASecondLater) {
  mount();
  const photos::Asset asset = photo("IMG_1.jpg", "2025-12-31T10:00:00Z");
  const DiaryEntry stored = open("Beach\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z");
  editor->setCover.set(true);
  creator->editingText.set("Unsaved words");
  host->tap("Close");
  EXPECT_EQ(creator->screenNumber.get(), 1);
  EXPECT_TRUE(creator->done.get());
  EXPECT_FALSE(editor->setCover.get());
  EXPECT_TRUE(editor->detailViewSheet.get());
  advance(1.0);
  EXPECT_TRUE(editor->setCover.get());
  EXPECT_EQ(editor->selectedPhoto.get(), asset);
  EXPECT_EQ(storedNotes(stored.id), "Beach\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z");
}

// The photo checker last looked up another entry's photo: Close does not
// take that photo for the open entry's cover.
TEST_F(SavingTest, CloseTakesThePhotoOnlyFromALookupOfTheEntrysOwnPhotoLines) {
  mount();
  photo("IMG_1.jpg", "2025-12-31T10:00:00Z");
  photo("IMG_2.jpg", "2025-12-31T11:00:00Z");
  open("Beach\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z");
  photoChecker->fetchPhotosByIdentifiers({"IMG_2.jpg|2025-12-31T11:00:00.000Z"});
  host->settle();
  ASSERT_EQ(photoChecker->photoAssets.get().size(), 1u);
  host->tap("Close");
  advance(1.0);
  EXPECT_TRUE(editor->setCover.get());
  EXPECT_EQ(editor->selectedPhoto.get(), std::nullopt);
}

TEST_F(SavingTest, CloseFollowedByTheEditingScreenSkipsThePhotoStep) {
  mount();
  open("Beach\nPhotoUID: IMG_1.jpg|2025-12-31T10:00:00.000Z");
  host->tap("Close");
  creator->screenNumber.set(2);
  advance(1.0);
  EXPECT_FALSE(editor->setCover.get());
}

TEST_F(SavingTest, TheFirstScreenLoadsTheProfileFromTheSettingsFile) {
  UserSettings settings;
  settings.username = "Robin";
  SettingsManager::shared()->save(settings);
  creator->screenNumber.set(1);
  mount();
  EXPECT_EQ(editor->userSettings.get().username, "Robin");
}

} // namespace

// Notes another program wrote, with or without a last line feed, keep it
// through a save while their last line is as it was read.
TEST_F(SavingTest, ASaveKeepsTheLastLineFeedOfNotesWrittenElsewhereAsTheyWere) {
  const struct {
    const char* name;
    QByteArray written; // the DESCRIPTION as the other program wrote it
    const char* typedInto; // the field typed into at its start, or none
    QString saved;
  } cases[] = {
      {"unchanged", "First line\\nLast line", nullptr, "First line\nLast line"},
      {"title typed", "First line\\nLast line", "textField", "First line\nLast line"},
      {"first line typed", "First line\\nLast line", "textEditor", "aFirst line\nLast line"},
      {"first line typed, a last line feed", "First line\\nLast line\\n", "textEditor", "aFirst line\nLast line\n"},
      {"typed before references", "Walk\\n > #Work", "textEditor", "aWalk\n > #Work"},
      {"typed before references, a last line feed", "Walk\\n > #Work\\n", "textEditor", "aWalk\n > #Work\n"},
  };
  for (const auto& c : cases) {
    creator = std::make_shared<Creator>();
    mount();
    const DiaryEntry stored = savedEntry(QStringLiteral("placeholder"));
    QDirIterator files(AuthorizationManager::shared()->eventStore().calendarsFolder(), {stored.id + ".ics"},
                       QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(files.hasNext()) << c.name;
    const QString path = files.next();
    QByteArray file = foundation::readFile(path).data;
    ASSERT_TRUE(file.contains("DESCRIPTION:placeholder\r\n")) << c.name;
    file.replace("DESCRIPTION:placeholder\r\n", "DESCRIPTION:" + c.written + "\r\n");
    ASSERT_TRUE(foundation::writeFileAtomically(path, file));
    show(stored);
    advance(1.5);
    if (c.typedInto) {
      ASSERT_TRUE(host->type(host->role(c.typedInto), "a")) << c.name;
    }
    editor->SaveorUpdate();
    host->settle();
    EXPECT_EQ(notesInCalendarFile(stored.id).toStdString(), c.saved.toStdString()) << c.name;
  }
}
