#include "LaunchedApp.h"

#include "app/AppContentView.h"
#include "app/TabManager.h"
#include "appstate/AppStateSidebars.h"
#include "appstate/NotificationNames.h"

#include "controls/LiveDateTimeView.h"
#include "eventkit/EventStore.h"
#include "foundation/Calendar.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Settings.h"
#include "store/SettingsManager.h"
#include "ui/HostingWidget.h"
#include "ui/TestHost.h"

#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace {

void storeName(const QString& name) {
  UserSettings settings = SettingsManager::shared()->load();
  settings.username = name;
  SettingsManager::shared()->save(settings);
}

// The root view as the delegate mounts it, with its own app-wide state.
struct RootView {
  explicit RootView(ui::Idiom idiom = ui::Idiom::mac)
      : host(ui::Element(AppContentView(true, false))
                 .environmentObject(appState)
                 .environmentObject(tabManager),
             {.size = {1080, 900}, .idiom = idiom}) {}
  foundation::ManualClock clock;
  std::shared_ptr<AppStateSidebars> appState = std::make_shared<AppStateSidebars>();
  std::shared_ptr<TabManager> tabManager = std::make_shared<TabManager>();
  ui::TestHost host;

  bool showsMainScreen() const { return host.text("Calendar") != nullptr; }
  bool showsNameSheet() const { return host.text("Welcome to Orvel!") != nullptr; }
};

} // namespace

TEST(RootViewLoading, AStoredNameShowsTheMainScreenAtOnce) {
  storeName("Ada");
  RootView root;
  root.host.settle();
  EXPECT_TRUE(root.showsMainScreen());
  EXPECT_TRUE(root.host.presentations().empty());
  root.host.advance(2.0);
  EXPECT_TRUE(root.showsMainScreen());
  EXPECT_TRUE(root.host.presentations().empty());
}

TEST(RootViewFirstRun, AsksForANameRequiresOneAndStoresItAsTyped) {
  RootView root;
  root.host.settle();
  ASSERT_TRUE(root.showsNameSheet());
  EXPECT_FALSE(root.showsMainScreen());
  EXPECT_EQ(root.host.runtime().focusedNode(), root.host.role("textField", "Name or nickname"))
      << "the sheet opens for typing";

  root.host.tap("Save");
  EXPECT_TRUE(root.showsNameSheet());
  EXPECT_NE(root.host.textContaining("A name or nickname is required"), nullptr);
  EXPECT_EQ(SettingsManager::shared()->load().username, "");

  root.host.type(root.host.role("textField", "Name or nickname"), "   ");
  root.host.pressKey(Qt::Key_Return);
  EXPECT_TRUE(root.showsNameSheet()) << "Return in the field does nothing";
  EXPECT_EQ(SettingsManager::shared()->load().username, "");
  root.host.tap("Save");
  EXPECT_FALSE(root.showsNameSheet());
  EXPECT_TRUE(root.showsMainScreen());
  EXPECT_EQ(SettingsManager::shared()->load().username, "   ");
}

TEST(RootViewFirstRun, OnTheMacTheMainScreenAppearsBehindTheOpenSheetAfterTwoSeconds) {
  RootView root;
  root.host.advance(1.9);
  EXPECT_FALSE(root.showsMainScreen());
  root.host.advance(0.1);
  EXPECT_TRUE(root.showsMainScreen());
  EXPECT_TRUE(root.showsNameSheet());
  EXPECT_EQ(root.host.presentations().size(), 1u);
}

TEST(RootViewFirstRun, OnAPhoneTheLoadingScreenStaysUntilANameIsSaved) {
  RootView root(ui::Idiom::phone);
  root.host.advance(5);
  EXPECT_FALSE(root.showsMainScreen());
  root.host.type(root.host.role("textField", "Name or nickname"), "Ada");
  root.host.tap("Save");
  EXPECT_TRUE(root.showsMainScreen());
}

TEST(RootViewFirstRun, ANameThatCannotBeWrittenKeepsTheSheetOpenWithTheError) {
  RootView root;
  root.host.settle();
  // The documents folder becomes a file, so the settings file cannot be written.
  const QString documents = QFileInfo(SettingsManager::shared()->fileURL).path();
  ASSERT_TRUE(QDir(documents).removeRecursively());
  QFile blocker(documents);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  root.host.type(root.host.role("textField", "Name or nickname"), "Ada");
  root.host.tap("Save");
  EXPECT_TRUE(root.showsNameSheet());
  EXPECT_NE(root.host.text("Your name could not be saved. Please try again."), nullptr);
}

TEST(RootViewHelp, TheHelpNotificationOpensTheSheetAgainAfterEachClose) {
  storeName("Ada");
  RootView root;
  root.host.settle();
  for (int opening = 0; opening < 2; ++opening) {
    foundation::NotificationCenter::defaultCenter().post(NotificationName::showOrvelHelp);
    root.host.settle();
    ASSERT_EQ(root.host.presentations().size(), 1u);
    EXPECT_NE(root.host.text("Orvel Help"), nullptr);
    EXPECT_NE(root.host.textContaining("contact the help desk"), nullptr) << "the panel starts open";
    foundation::NotificationCenter::defaultCenter().post(NotificationName::showOrvelHelp);
    root.host.settle();
    EXPECT_EQ(root.host.presentations().size(), 1u);
    if (opening == 0)
      root.host.tap("Close");
    else
      root.host.dismissTop();
    EXPECT_TRUE(root.host.presentations().empty());
  }
}

TEST(RootViewWindow, MinimumSizeFollowsTheSideColumns) {
  EXPECT_EQ(minimumWindowSize(true, true), QSizeF(1080, 500));
  EXPECT_EQ(minimumWindowSize(true, false), QSizeF(800, 500));
  EXPECT_EQ(minimumWindowSize(false, true), QSizeF(800, 500));
  EXPECT_EQ(minimumWindowSize(false, false), QSizeF(500, 500));
}

TEST(RootViewWindow, ASmallWindowGrowsToTheLimitsKeepingItsOriginAndALargeOneKeepsItsSize) {
  LaunchedApp app;
  uikit::UIWindow* window = app.delegate.window();
  window->setFrame({40, 30, 600, 400});
  applyWindowResize({800, 500});
  EXPECT_EQ(window->frame(), QRectF(40, 30, 800, 500));
  EXPECT_EQ(app.scene.sizeRestrictions()->minimumSize(), QSizeF(800, 500));

  window->setFrame({40, 30, 1200, 900});
  applyWindowResize({800, 500});
  EXPECT_EQ(window->frame(), QRectF(40, 30, 1200, 900));
}

TEST(RootViewWindow, TheLaunchedWindowShowsTheThreeColumns) {
  storeName("Ada");
  // A day of entries in the calendar files, for the Today sidebar's cards.
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event, eventkit::AuthorizationStatus::fullAccess);
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::reminder,
                                                  eventkit::AuthorizationStatus::fullAccess);
  const QStringList titles = {"Morning walk", "Lunch by the river", "Evening notes"};
  {
    eventkit::EventStore writer;
    for (int i = 0; i < titles.size(); ++i) {
      auto event = eventkit::Event::eventWithEventStore(writer);
      event->calendar = writer.defaultCalendarForNewEvents();
      event->title = titles[i];
      event->notes = "Wrote a few lines about the day.\n\nOrvel Reference Topic Tags:   \n >>>> #Journal";
      // 2026-01-01 in UTC, the day the launched app's clock starts on.
      event->startDate = foundation::Date::sinceReferenceDate(788918400 + (8 + 4 * i) * 3600);
      event->endDate = event->startDate.addingTimeInterval(1800);
      ASSERT_TRUE(writer.saveEvent(event, eventkit::Span::thisEvent).ok());
    }
  }
  LaunchedApp app;
  app.delegate.appState()->showRightColumn = true;
  app.delegate.window()->setFrame({0, 0, 1280, 800});
  app.clock.advance(2.0);
  auto* hosting = dynamic_cast<ui::HostingWidget*>(app.delegate.window()->rootViewController()->view());
  ASSERT_NE(hosting, nullptr);
  EXPECT_GE(app.delegate.window()->frame().width(), 800);
  EXPECT_GE(app.delegate.window()->frame().height(), 500);
  while (hosting->runtime().hasPendingWork()) hosting->runtime().update();
  QStringList shown;
  std::function<void(const ui::Node&)> collect = [&](const ui::Node& node) {
    if (node.primitive().role() == QLatin1String("text")) shown << node.primitive().label();
    for (const auto& child : node.children()) collect(*child);
  };
  collect(hosting->runtime().window().root());
  for (const QString& title : titles) EXPECT_TRUE(shown.contains(title)) << title.toStdString();
  app.delegate.window()->qWindow()->grab().save(SCREENSHOT_FOLDER "/main-window.png");
  eventkit::EventStore::clearInjectedAuthorizationStatuses();
}

TEST(MainScreenColumns, SideColumnsShowWhileTheirFlagsAreSetAndKeepTheirWidths) {
  storeName("Ada");
  RootView root;
  root.appState->showRightColumn = true;
  root.host.settle();
  const ui::Node* left = root.host.identity("SidebarToday");
  const ui::Node* right = root.host.identity("RightSidebar");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_LT(left->frame().right(), right->frame().left());

  root.appState->showLeftColumn = false;
  root.appState->showRightColumn = false;
  root.host.settle();
  EXPECT_EQ(root.host.identity("SidebarToday"), nullptr);
  EXPECT_EQ(root.host.identity("RightSidebar"), nullptr);

  root.appState->showLeftColumn = true;
  root.host.settle();
  root.host.tap("Calendar");
  EXPECT_FALSE(root.appState->showLeftColumn.get());
}

TEST(MainScreenColumns, TheTabManagerPicksTheMiddlePage) {
  storeName("Ada");
  RootView root;
  root.host.settle();
  const ui::Node* tabs = root.host.role("tabView");
  ASSERT_NE(tabs, nullptr);
  // A node that only each page has: the Music row's title, the journal
  // browser, the project manager.
  const std::function<const ui::Node*()> pages[] = {[&] { return root.host.text("Music"); },
                                                    [&] { return root.host.identity("TopicsView"); },
                                                    [&] { return root.host.identity("ProjectsView"); }};
  for (const int page : {1, 2, 0}) {
    root.tabManager->selectedTab = page;
    root.host.settle();
    const ui::Node* shown = pages[page]();
    ASSERT_NE(shown, nullptr) << page;
    // Pages not selected lie beside the tab view's frame.
    EXPECT_GE(shown->frame().left(), tabs->frame().left() - 1) << page;
    EXPECT_LE(shown->frame().right(), tabs->frame().right() + 1) << page;
  }
}

TEST(MainScreenAccess, ChangingTheTabChecksAccessAgainAndThePanelFollowsTheFlags) {
  storeName("Ada");
  for (auto type : {eventkit::EntityType::event, eventkit::EntityType::reminder})
    eventkit::EventStore::injectAuthorizationStatus(type, eventkit::AuthorizationStatus::denied);
  RootView root;
  root.host.settle();
  EXPECT_NE(root.host.text("Calendars"), nullptr);
  EXPECT_NE(root.host.text("Reminders"), nullptr);

  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event,
                                                  eventkit::AuthorizationStatus::fullAccess);
  root.tabManager->selectedTab = 1;
  root.host.settle();
  root.tabManager->selectedTab = 0;
  root.host.settle();
  EXPECT_TRUE(AuthorizationManager::shared()->isCalendarAccessGranted.get());
  EXPECT_EQ(root.host.text("Calendars"), nullptr);
  EXPECT_NE(root.host.text("Reminders"), nullptr);
  eventkit::EventStore::clearInjectedAuthorizationStatuses();
}

TEST(LiveDateTime, TicksEverySecondOnTheClock) {
  foundation::ScopedCalendarPreferences preferences(foundation::Locale("en_GB"), foundation::TimeZone("UTC"));
  foundation::ManualClock clock; // 2026-01-01 00:00 UTC, a Thursday
  clock.setNow(clock.now().addingTimeInterval(30 + 59));
  ui::TestHost host(LiveDateTimeView{});
  host.settle();
  EXPECT_NE(host.text("12:01 am, Thursday 1 January"), nullptr) << host.texts().join("|").toStdString();
  host.advance(31);
  EXPECT_NE(host.text("12:02 am, Thursday 1 January"), nullptr) << host.texts().join("|").toStdString();
}

TEST(HomeTab, TheCalendarTileShowsWhileTheLeftColumnIsHiddenAndBringsItBack) {
  storeName("Ada");
  RootView root;
  root.host.settle();
  ASSERT_NE(root.host.text("Calendar"), nullptr);
  EXPECT_EQ(root.host.all([](const ui::Node& node) { return node.primitive().label() == "Calendar"; }).size(),
            1u);

  root.appState->showLeftColumn = false;
  root.appState->showRightColumn = true;
  root.host.settle();
  ASSERT_NE(root.host.text("Calendar"), nullptr); // now the Home tab's tile
  root.host.tap("Calendar");
  EXPECT_TRUE(root.appState->showLeftColumn.get());
  EXPECT_TRUE(root.appState->showRightColumn.get());
}

TEST(HomeTab, TheMusicRowOpensClosesAndExplainsItself) {
  storeName("Ada");
  RootView root;
  root.host.settle();
  const auto header = [&] { return root.host.text("Music"); };
  // Counted among every mounted node: an open row can push a lower row's
  // help button out of sight without removing it.
  const auto helpButtons = [&] {
    return root.host.tree()
        .all([](const ui::Node& node) { return node.primitive().label() == "questionmark.circle"; })
        .size();
  };
  const size_t collapsedHelpButtons = helpButtons();
  ASSERT_NE(header(), nullptr);
  const auto headerColor = [&] { return root.host.color(root.host.symbol("music.note.list")); };
  EXPECT_EQ(headerColor(), ui::Color::gray.value);
  EXPECT_EQ(root.host.identity("HorizontalMusicScrollView"), nullptr);

  ASSERT_TRUE(root.host.tap(root.host.symbol("questionmark.circle")));
  ASSERT_EQ(root.host.presentations().size(), 1u);
  EXPECT_NE(root.host.text("About Music"), nullptr);
  EXPECT_NE(root.host.text("Displays recent songs played in your Music library that you can add to a Orvel."),
            nullptr);
  root.host.tap("OK");
  EXPECT_TRUE(root.host.presentations().empty());

  root.host.tap("Music");
  EXPECT_EQ(headerColor(), ui::Color::blue.value);
  EXPECT_NE(root.host.identity("HorizontalMusicScrollView"), nullptr);
  EXPECT_EQ(helpButtons(), collapsedHelpButtons - 1);
  root.host.tap("Music");
  EXPECT_EQ(root.host.identity("HorizontalMusicScrollView"), nullptr);
}

TEST(JournalsTab, TheJournalsAndStatisticsCardsOpenAndCloseByTheirHeaders) {
  storeName("Ada");
  RootView root;
  root.tabManager->selectedTab = 1;
  root.host.settle();
  EXPECT_NE(root.host.identity("TopicsView"), nullptr);
  EXPECT_EQ(root.host.identity("StatisticsView"), nullptr);
  EXPECT_EQ(root.host.color(root.host.symbol("leaf")), ui::Color::blue.value);
  EXPECT_EQ(root.host.color(root.host.symbol("chart.pie")), ui::Color::gray.value);

  root.host.tap("Statistics");
  root.host.tap("Journals");
  EXPECT_EQ(root.host.identity("TopicsView"), nullptr);
  EXPECT_NE(root.host.identity("StatisticsView"), nullptr);
  EXPECT_EQ(root.host.color(root.host.symbol("chart.pie")), ui::Color::blue.value);
}
