#include "MainScreenFixture.h"

#include "media/HorizontalMusicScrollView.h"
#include "media/HorizontalPhotoScrollView.h"
#include "reminders/ReminderListView.h"

#include "photos/PhotoLibrary.h"
#include "ui/Node.h"

#include <gtest/gtest.h>

namespace {

using photos::AuthorizationStatus;

// The photo library's access as the journal store last published it.
void setPhotoAccess(foundation::ManualClock& clock, AuthorizationStatus status) {
  photos::PhotoLibrary::shared().injectAuthorization(status);
  AuthorizationManager::shared()->checkPhotoLibraryAuthorizationStatus();
  clock.runUntilIdle();
}

// The row header buttons carry their title as a text; the first match is the
// Home tab's (the Mac shows no tab bar).
bool tapHeader(MainScreen& main, const QString& title) { return main.host->tap(title); }

// The rows' help buttons (the browser below the editor has one of its own).
std::vector<ui::Node*> helpButtons(const MainScreen& main) {
  return main.host->all([](const ui::Node& node) {
    if (node.primitive().role() != QLatin1String("image") ||
        node.primitive().label() != QLatin1String("questionmark.circle"))
      return false;
    for (const ui::Node* up = node.parent(); up; up = up->parent())
      if (up->primitive().identity() == QLatin1String("BrowserView")) return false;
    return true;
  });
}

// The Reminders row lies below the editor in the Home tab's scroll view:
// scrolls it into sight.
void showRemindersRow(MainScreen& main) {
  const ui::Node* row = main.host->tree().text("Reminders");
  ASSERT_NE(row, nullptr);
  const ui::Node* scroll = row;
  while (scroll && scroll->primitive().role() != QLatin1String("scrollView")) scroll = scroll->parent();
  ASSERT_NE(scroll, nullptr);
  const double below = row->frame().bottom() - scroll->frame().bottom();
  if (below > 0) main.host->scroll(scroll, below + 40);
  ASSERT_NE(main.host->text("Reminders"), nullptr);
}

struct HomeRowsTest : testing::Test {
  ~HomeRowsTest() override { photos::PhotoLibrary::shared().injectAuthorization(std::nullopt); }
};

} // namespace

TEST_F(HomeRowsTest, StartWithPhotosAndRemindersClosedAndTheEditorShown) {
  MainScreen main;
  EXPECT_EQ(main.host->view<HorizontalPhotoScrollView>(), nullptr);
  EXPECT_EQ(main.host->view<ReminderListView>(), nullptr);
  EXPECT_TRUE(main.screen().mountedEditor->editor);
  showRemindersRow(main);
  for (const QString title : {"Photos", "Reminders"})
    EXPECT_EQ(main.host->color(main.host->text(title)), ui::Color::gray.value) << title.toStdString();
  // Music, Photos and Reminders each offer their help while closed.
  EXPECT_EQ(helpButtons(main).size(), 3u);
}

TEST_F(HomeRowsTest, HelpButtonsExplainTheirRowUntilOk) {
  const struct {
    size_t button;
    const char* title;
    const char* message;
    ui::State<bool> ContentView::*flag;
  } cases[] = {{1, "About Photos", "Displays recent photos you can add to a Orvel.", &ContentView::photosHelp},
               {2, "About Reminders", "Shows all your reminder lists. Here you can add or complete reminders.",
                &ContentView::reminderHelp}};
  for (const auto& c : cases) {
    MainScreen main;
    showRemindersRow(main);
    ASSERT_TRUE(main.host->tap(helpButtons(main).at(c.button)));
    EXPECT_TRUE((main.screen().*c.flag).get());
    EXPECT_NE(main.host->text(c.title), nullptr);
    EXPECT_NE(main.host->text(c.message), nullptr);
    ASSERT_TRUE(main.host->tap("OK"));
    EXPECT_FALSE((main.screen().*c.flag).get());
    EXPECT_TRUE(main.host->presentations().empty());
  }
}

TEST_F(HomeRowsTest, TheHelpStripHoldsTheCollapsedHelpPanelAndTheFeedbackCard) {
  MainScreen main;
  EXPECT_NE(main.host->tree().text("Help"), nullptr);
  EXPECT_EQ(main.host->tree().text("FAQs"), nullptr) << "collapsed";
  EXPECT_EQ(main.host->tree().textContaining("contact the help desk"), nullptr);
  EXPECT_NE(main.host->tree().text("Provide Feedback"), nullptr);
}

TEST_F(HomeRowsTest, AnOpenPhotosRowWithAccessShowsTheStripFedByTheScreen) {
  MainScreen main;
  setPhotoAccess(main.clock, AuthorizationStatus::authorized);
  ASSERT_TRUE(tapHeader(main, "Photos"));
  const HorizontalPhotoScrollView* strip = main.host->view<HorizontalPhotoScrollView>();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->entries, AuthorizationManager::shared()->entries.shared()) << "shared, not copied";
  EXPECT_EQ(strip->selectedEntry.get(), main.screen().selectedEntry.get());
  EXPECT_FALSE(strip->photoAlert.get() || strip->photoAlertInner.get() || strip->photoAlertDuplicate.get());

  // The strip's own header closes the row through its binding.
  strip->showPhotoRow.set(false);
  main.host->settle();
  EXPECT_FALSE(main.screen().showPhotoRow.get());
  EXPECT_EQ(main.host->view<HorizontalPhotoScrollView>(), nullptr);
}

TEST_F(HomeRowsTest, WithoutPhotoAccessTheOpenRowAsksForItAndOpeningAgainChecksAccess) {
  MainScreen main;
  setPhotoAccess(main.clock, AuthorizationStatus::denied);
  ASSERT_TRUE(tapHeader(main, "Photos"));
  main.clock.runUntilIdle();
  main.host->settle();
  EXPECT_EQ(main.host->view<HorizontalPhotoScrollView>(), nullptr);
  ASSERT_NE(main.host->text("Photos require permissions. Grant Access to:"), nullptr);
  // The header keeps its closed grey; the grant button follows the text.
  const std::vector<ui::Node*> titled = main.host->all([](const ui::Node& node) {
    return node.primitive().role() == QLatin1String("text") && node.primitive().label() == QLatin1String("Photos");
  });
  ASSERT_GE(titled.size(), 2u);
  EXPECT_EQ(main.host->color(titled.front()), ui::Color::gray.value);

  // Access granted meanwhile: closing checks nothing, opening checks again.
  photos::PhotoLibrary::shared().injectAuthorization(AuthorizationStatus::authorized);
  ASSERT_TRUE(main.host->tap(titled.front()));
  EXPECT_FALSE(main.screen().showPhotoRow.get());
  EXPECT_FALSE(AuthorizationManager::shared()->isPhotoLibraryAuthorized.get());
  ASSERT_TRUE(tapHeader(main, "Photos"));
  main.clock.runUntilIdle();
  main.host->settle();
  EXPECT_TRUE(AuthorizationManager::shared()->isPhotoLibraryAuthorized.get());
  EXPECT_NE(main.host->view<HorizontalPhotoScrollView>(), nullptr);
  EXPECT_EQ(main.host->text("Photos require permissions. Grant Access to:"), nullptr);
}

TEST_F(HomeRowsTest, AnOpenRemindersRowShowsTheBoardBetween400And600PointsHigh) {
  MainScreen main;
  showRemindersRow(main);
  ASSERT_TRUE(tapHeader(main, "Reminders"));
  const ReminderListView* board = main.host->view<ReminderListView>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(main.host->color(main.host->text("Reminders")), ui::Color::blue.value);
  EXPECT_EQ(helpButtons(main).size(), 2u);
  EXPECT_EQ(board->authorizationManager, AuthorizationManager::shared());
  EXPECT_TRUE(board->showBottomRow.get());
  main.root->showBottomRowSum.set(false);
  EXPECT_FALSE(board->showBottomRowSum.get());

  const double height = main.host->identity("ReminderListView")->frame().height();
  EXPECT_GE(height, 400);
  EXPECT_LE(height, 600);
}

TEST_F(HomeRowsTest, ABoardThatAsksForRefreshIsRebuiltOnceWhileTheRowIsOpen) {
  MainScreen main;
  // Closed: a request changes nothing.
  main.screen().refreshList.set(true);
  main.host->settle();
  EXPECT_TRUE(main.screen().refreshList.get());
  EXPECT_FALSE(main.screen().showReminder.get());
  main.screen().refreshList.set(false);

  showRemindersRow(main);
  ASSERT_TRUE(tapHeader(main, "Reminders"));
  const ui::Node* before = main.host->identity("ReminderListView");
  ASSERT_NE(before, nullptr);
  const std::weak_ptr<ui::detail::NodeToken> oldBoard = before->weak();
  main.host->view<ReminderListView>()->refreshList.set(true);
  main.host->settle();
  EXPECT_FALSE(main.screen().refreshList.get());
  EXPECT_TRUE(main.screen().showReminder.get());
  // A new board: the old one went with the closed row.
  EXPECT_TRUE(oldBoard.expired());
  EXPECT_NE(main.host->view<ReminderListView>(), nullptr);
}

TEST_F(HomeRowsTest, TheNowPlayingChipShowsWhileASongTitleIsSetAndStopClearsIt) {
  MainScreen main;
  EXPECT_EQ(main.host->text("Now Playing:"), nullptr);
  for (const bool expanded : {false, true}) {
    main.screen().showMusicRow.set(expanded);
    main.screen().musicViewModel->currentSongTitle.set("Blue - Ada");
    main.host->settle();
    ASSERT_NE(main.host->text("Now Playing:"), nullptr) << expanded;
    const ui::Node* field = main.host->role("textField", "Now Playing");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(main.host->isEnabled(field));
    EXPECT_FALSE(main.host->type(field, "x"));
    EXPECT_EQ(main.screen().musicViewModel->currentSongTitle.get(), "Blue - Ada");

    ASSERT_TRUE(main.host->tap(main.host->symbol("stop.fill")));
    EXPECT_EQ(main.screen().musicViewModel->currentSongTitle.get(), "");
    EXPECT_EQ(main.host->text("Now Playing:"), nullptr);
  }
}

TEST_F(HomeRowsTest, TheMusicStripGetsTheScreensModelAndEditorScreenAndSavesThroughTheScreen) {
  MainScreen main(ui::Idiom::phone);
  main.screen().showMusicRow.set(true);
  main.host->settle();
  const HorizontalMusicScrollView* strip = main.host->view<HorizontalMusicScrollView>();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->musicViewModel, main.screen().musicViewModel.shared());
  EXPECT_EQ(strip->screenNumber.get(), 1);
  main.root->screenNumber = 2;
  main.host->settle();
  EXPECT_EQ(main.host->view<HorizontalMusicScrollView>()->screenNumber.get(), 2);
  EXPECT_TRUE(strip->addToEntry);
  strip->onSave();
  EXPECT_FALSE(main.screen().showMiddleColumn.get());
}
