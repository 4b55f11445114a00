// The Home tab's song strip adds its line through the editor, and what is
// typed while an entry opens, or while "New Orvel" runs, or into the first
// start's new entry, is kept: the main screen over real calendar files, each
// file read back.

#include "LaunchedApp.h"
#include "MainScreenFixture.h"

#include "CalendarFile.h"
#include "SongFiles.h"
#include "TestEnvironment.h"

#include "appstate/EntrySwitch.h"
#include "foundation/Settings.h"
#include "mediaplayer/MPMusicPlayerController.h"
#include "media/HorizontalMusicScrollView.h"
#include "ui/HostingWidget.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using testsupport::eventFiles;
using testsupport::notesInFile;
using testsupport::titleInFile;

namespace {

const MusicTrack blue{.id = "42",
                      .title = "Blue",
                      .artistName = "Ada",
                      .mediaItem = mediaplayer::MPMediaItem({.persistentID = 42, .title = "Blue", .artist = "Ada"})};
const QString blueLine = "SongUID: 42|Blue|Ada";

// Two stored entries listed by the Today sidebar, Beta open in the editor.
class OpenEntries : public testing::Test {
protected:
  OpenEntries() {
    storeName("Ada");
    main.emplace();
    alpha = testsupport::savedThroughSharedStore(
        main->clock, DiaryEntry{.id = "new", .date = main->clock.now(), .text = "Alpha words", .eventName = "Alpha"});
    beta = testsupport::savedThroughSharedStore(
        main->clock, DiaryEntry{.id = "new", .date = main->clock.now().addingTimeInterval(600), .text = "Beta words",
                                .eventName = "Beta"});
    main->screen().showMusicRow.set(true);
    main->host->advance(31); // the sidebar's refresh lists them
    EXPECT_TRUE(main->host->tap("Beta"));
    main->host->advance(2.5);
    EXPECT_EQ(main->screen().selectedEntry.get().id, beta.id);
  }
  const HorizontalMusicScrollView& strip() const { return *main->host->view<HorizontalMusicScrollView>(); }
  // The title field, found by the title it shows.
  ui::Node* titleField(const QString& title) const {
    for (ui::Node* node : main->host->all([](const ui::Node& n) { return n.primitive().role() == "textField"; }))
      if (auto* line = qobject_cast<QLineEdit*>(ui::hostedWidget(*node)); line && line->text() == title) return node;
    return nullptr;
  }

  std::optional<MainScreen> main;
  DiaryEntry alpha, beta;
};

// A song's "+" pressed while another card opens: before the switch it goes
// to the entry open then, after it to the new one, once its opening has read
// it; each entry keeps its words, the song line after them on the next line.
TEST_F(OpenEntries, ASongAddedWhileACardOpensGoesAfterTheWordsOfTheEntryOpenAtThePress) {
  const struct {
    const char* name;
    double after; // seconds from the card's click to the press
    bool toAlpha;
  } cases[] = {
      {"before the switch", 0.5, false},
      {"as the fields are emptied", 1.05, true},
      {"before the opening reads the entry", 1.3, true},
      {"as it reads", 1.6, true},
      {"once open", 2.5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DiaryEntry both[] = {alpha, beta};
    for (const DiaryEntry& entry : both) testsupport::savedThroughSharedStore(main->clock, entry);
    ASSERT_TRUE(main->host->tap("Beta"));
    main->host->advance(2.5);
    ASSERT_EQ(main->screen().selectedEntry.get().id, beta.id);
    ASSERT_EQ(notesInFile(beta.id), "Beta words");

    ASSERT_TRUE(main->host->tap("Alpha"));
    main->host->advance(c.after);
    strip().addToOrvel(blue);
    main->host->advance(3);
    EXPECT_EQ(main->screen().selectedEntry.get().id, alpha.id);
    EXPECT_EQ(notesInFile(alpha.id), c.toAlpha ? "Alpha words\n" + blueLine : "Alpha words");
    EXPECT_EQ(notesInFile(beta.id), c.toAlpha ? "Beta words" : "Beta words\n" + blueLine);
    EXPECT_EQ(main->screen().editingText.get(), "Alpha words");
    EXPECT_EQ(main->screen().extractedReferences.get(), c.toAlpha ? blueLine : "");
    EXPECT_EQ(eventFiles().size(), 2);
    EXPECT_FALSE(strip().isLoadingSave.get());
    // Beta as it was, for the next case.
    ASSERT_TRUE(main->host->tap("Beta"));
    main->host->advance(2.5);
  }
}

// The fields take no typing until the opening has read the entry; what they
// take then is kept.
TEST_F(OpenEntries, KeysTypedWhileAnEntryOpensAreNeverOverwritten) {
  ASSERT_TRUE(main->host->tap("Alpha"));
  main->host->advance(1.3);
  ui::Node* editor = main->host->role("textEditor");
  ASSERT_NE(editor, nullptr);
  const bool taken = main->host->type(editor, "Early ");
  main->host->advance(1.0);
  const QString shown = main->screen().editingText.get();
  EXPECT_TRUE(!taken || shown.contains("Early")) << shown.toStdString();
  EXPECT_EQ(shown.contains("Alpha words"), true);

  auto* field = qobject_cast<QPlainTextEdit*>(ui::hostedWidget(*main->host->role("textEditor")));
  ASSERT_NE(field, nullptr);
  field->moveCursor(QTextCursor::End);
  ASSERT_TRUE(main->host->type(main->host->role("textEditor"), ", typed"));
  ASSERT_TRUE(main->host->tap("Beta"));
  main->host->advance(2.5);
  EXPECT_EQ(notesInFile(alpha.id), "Alpha words, typed\n");
}

// "New Orvel" goes on only while its entry is the one open: a card opened
// before its next step stays open, and a title typed meanwhile is saved.
TEST_F(OpenEntries, NewOrvelLeavesACardOpenedMeanwhileAndKeepsATitleTypedMeanwhile) {
  ASSERT_TRUE(main->host->tap("Alpha"));
  main->host->advance(0.2);
  ASSERT_TRUE(main->host->tap("New Orvel"));
  main->host->advance(3);
  EXPECT_EQ(main->screen().selectedEntry.get().id, alpha.id);
  EXPECT_EQ(main->root->screenNumber.get(), 2);
  EXPECT_EQ(eventFiles().size(), 2);

  ASSERT_TRUE(main->host->tap("New Orvel"));
  main->host->advance(0.5);
  ui::Node* title = titleField("Alpha");
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(main->host->type(title, " renamed"));
  main->host->advance(3);
  EXPECT_EQ(main->root->screenNumber.get(), 1);
  EXPECT_NE(main->screen().selectedEntry.get().id, alpha.id) << "a new entry";
  EXPECT_EQ(titleInFile(alpha.id), "Alpha renamed");
  EXPECT_EQ(notesInFile(alpha.id), "Alpha words");
}

// On the editor's new-entry screen a song's "+" is refused with the photo
// strip's notice; no unnamed entry is written.
TEST(SongOnTheNewEntryScreen, IsRefusedWithTheNoticeAndWritesNoFile) {
  storeName("Ada");
  MainScreen main;
  main.screen().showMusicRow.set(true);
  main.host->advance(2);
  ASSERT_EQ(main.root->screenNumber.get(), 1);
  main.host->view<HorizontalMusicScrollView>()->addToOrvel(blue);
  main.host->advance(2);
  EXPECT_NE(main.host->text("Open or Create a Orvel to add a Photo."), nullptr);
  EXPECT_TRUE(eventFiles().isEmpty());
}

// The first start's new entry: a title typed into the empty editor is kept as
// a new entry at the quit, and at a switch to another entry.
class FirstStartTitle : public testing::TestWithParam<bool> {};

TEST_P(FirstStartTitle, ATitleTypedIntoTheFirstNewEntryIsSavedAsANewEntry) {
  const bool quit = GetParam();
  storeName("Ada");
  MainScreen main;
  const DiaryEntry other =
      quit ? DiaryEntry{} : saveEvent(main.clock, main.clock.now().addingTimeInterval(600), "Other");
  main.host->advance(31);
  ui::Node* title = nullptr;
  for (ui::Node* node : main.host->all([](const ui::Node& n) { return n.primitive().role() == "textField"; }))
    if (auto* line = qobject_cast<QLineEdit*>(ui::hostedWidget(*node)); line && line->text() == "Ada's Orvel")
      title = node;
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(main.host->type(title, ", day one"));
  if (quit) {
    bool kept = false;
    EntrySwitch::shared()->keepTypedTexts([&kept](bool answer) { kept = answer; });
    main.host->advance(1);
    EXPECT_TRUE(kept);
  } else {
    ASSERT_TRUE(main.host->tap("Other"));
    main.host->advance(2.5);
    EXPECT_EQ(main.screen().selectedEntry.get().id, other.id);
  }
  const QStringList files = eventFiles();
  ASSERT_EQ(files.size(), quit ? 1 : 2);
  QStringList titles;
  for (const QString& file : files) titles << titleInFile(QFileInfo(file).completeBaseName());
  EXPECT_TRUE(titles.contains("Ada's Orvel, day one")) << titles.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(WaysOut, FirstStartTitle, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Quit" : "Switch"); });

// The launched window: a song's "+" clicked 1.3 s after a card's click
// leaves the entry's words in place, with the song line after them.
TEST(LaunchedAttachment, ASongAdded1point3SecondsAfterACardClickFollowsTheEntrysWords) {
  const QString library = testsupport::temporaryHome() + "/Music";
  testsongs::writeSong(library + "/blue.mp3", testsongs::Format::mp3, {"Blue", "Ada Band", "", {}, {}});
  const foundation::ScopedSetting musicFolder("musicFolder", library);
  storeName("Ada");
  setAccess(eventkit::AuthorizationStatus::fullAccess);
  LaunchedApp app;
  ASSERT_TRUE(app.launched);
  app.delegate.window()->setFrame({0, 0, 1400, 900});
  const DiaryEntry alpha = testsupport::savedThroughSharedStore(
      app.clock, DiaryEntry{.id = "new", .date = app.clock.now(), .text = "Alpha words", .eventName = "Alpha"});
  auto* hosting = dynamic_cast<ui::HostingWidget*>(app.delegate.window()->rootViewController()->view());
  ASSERT_NE(hosting, nullptr);
  const auto settle = [&](double seconds) {
    for (double passed = 0; passed < seconds - 1e-9; passed += 0.05) {
      foundation::Background::waitForIdle();
      app.clock.advance(0.05);
      while (hosting->runtime().hasPendingWork()) hosting->runtime().update();
    }
  };
  const auto find = [&](const std::function<bool(const ui::Node&)>& match) -> const ui::Node* {
    std::function<const ui::Node*(const ui::Node&)> first = [&](const ui::Node& node) -> const ui::Node* {
      if (match(node)) return &node;
      for (const auto& child : node.children())
        if (const ui::Node* found = first(*child)) return found;
      return nullptr;
    };
    return first(hosting->runtime().window().root());
  };
  const auto click = [&](const ui::Node* node) {
    return node && hosting->runtime().tap(node->frame().center());
  };
  const auto labelled = [](const QString& label) {
    return [label](const ui::Node& node) { return node.primitive().label() == label; };
  };
  settle(31); // the sidebar's refresh lists Alpha
  ASSERT_TRUE(click(find(labelled("Music"))));
  ASSERT_TRUE(app.clock.runUntil(
      [&] {
        settle(0.1);
        const ui::Node* strip = find([](const ui::Node& n) { return n.primitive().type() == typeid(HorizontalMusicScrollView); });
        return strip && !static_cast<const ui::detail::ViewPrimitive<HorizontalMusicScrollView>&>(strip->primitive())
                             .view()
                             .musicViewModel->tracks.get()
                             .empty();
      },
      60));
  const ui::Node* stripNode = find([](const ui::Node& n) { return n.primitive().type() == typeid(HorizontalMusicScrollView); });
  const QString songId = static_cast<const ui::detail::ViewPrimitive<HorizontalMusicScrollView>&>(stripNode->primitive())
                             .view()
                             .musicViewModel->tracks.get()
                             .front()
                             .id;

  ASSERT_TRUE(click(find(labelled("Alpha"))));
  settle(1.3);
  ASSERT_TRUE(click(find(labelled("plus"))));
  settle(3);
  EXPECT_EQ(notesInFile(alpha.id), "Alpha words\nSongUID: " + songId + "|Blue|Ada Band");
  EXPECT_EQ(app.delegate.appState()->screenNumber.get(), 2);
  mediaplayer::MPMusicPlayerController::applicationMusicPlayer().stop();
  eventkit::EventStore::clearInjectedAuthorizationStatuses();
}

} // namespace
