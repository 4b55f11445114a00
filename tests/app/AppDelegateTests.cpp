#include "LaunchedApp.h"

#include "appstate/NotificationNames.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "ui/HostingWidget.h"
#include "uikit/UIColor.h"

#include <QMainWindow>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace uikit;

namespace {

QStringList itemIdentifiers(NSToolbar& toolbar) {
  QStringList identifiers;
  for (const auto& item : toolbar.items()) identifiers << item->itemIdentifier();
  return identifiers;
}

QColor tint(const NSToolbarItem* item) { return item->image()->tintColor().value_or(QColor()); }

// Counts the posts of one notification.
struct PostCounter {
  explicit PostCounter(const QString& name)
      : observer(foundation::NotificationCenter::defaultCenter().addObserver(
            name, [this](const foundation::Notification&) { ++count; })) {}
  int count = 0;
  foundation::NotificationCenter::Observer observer;
};

} // namespace

TEST(AppDelegateLaunch, BuildsOneVisibleWindowHostingTheRootViewWithTheToolbar) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched);
  ASSERT_NE(app.delegate.window(), nullptr);
  EXPECT_FALSE(app.delegate.window()->isHidden());
  EXPECT_EQ(app.scene.windows().size(), 1u);
  EXPECT_NE(dynamic_cast<ui::HostingWidget*>(app.delegate.window()->rootViewController()->view()), nullptr);
  EXPECT_EQ(app.toolbar().identifier(), "MainToolbar");
  EXPECT_EQ(app.toolbar().displayMode(), NSToolbarDisplayMode::iconOnly);
  EXPECT_EQ(app.scene.titlebar()->titleVisibility(), UITitlebarTitleVisibility::hidden);
  EXPECT_EQ(app.scene.titlebar()->toolbarStyle(), UITitlebarToolbarStyle::unified);
  ASSERT_NE(app.delegate.window()->qToolBar(), nullptr);
  EXPECT_EQ(app.delegate.window()->qToolBar()->actions().size(), 9);
}

TEST(AppDelegateLaunch, WithoutAWindowSceneLogsAndFails) {
  foundation::ManualClock clock;
  foundation::LogCapture log;
  AppDelegate delegate;
  UIApplication application(&delegate);
  EXPECT_FALSE(application.finishLaunching());
  EXPECT_EQ(delegate.window(), nullptr);
  EXPECT_TRUE(log.contains("No connected UIWindowScene found."));
  EXPECT_EQ(watch::Session::defaultSession().activationState(), watch::ActivationState::notActivated);
}

TEST(AppDelegateToolbar, ShowsTheItemsInOrderWithHomeSelected) {
  LaunchedApp app;
  using namespace ToolbarIdentifier;
  EXPECT_EQ(itemIdentifiers(app.toolbar()),
            (QStringList{sidebarLeft, NSToolbarFlexibleSpaceItemIdentifier, homeButton, journalsButton,
                         projectsButton, NSToolbarFlexibleSpaceItemIdentifier, searchButton, addButton,
                         sidebarRight}));
  struct Expected {
    QString identifier, label, title, toolTip, symbol;
    QColor tint;
  };
  const Expected expected[] = {
      {sidebarLeft, "Sidebar Left", "", "Calendar Sidebar", "sidebar.left", UIColor::gray()},
      {sidebarRight, "Sidebar Right", "", "Orvel Discuss Sidebar", "sidebar.right", UIColor::gray()},
      {addButton, "New Orvel", "", "Start New Orvel", "plus.circle", UIColor::gray()},
      {searchButton, "Search", "", "Search Orvels", "magnifyingglass", UIColor::gray()},
      {homeButton, "Home", "Home", "Orvel Home", "house.lodge.fill", UIColor::systemBlue()},
      {journalsButton, "Journals", "Journals", "Journal Browser", "leaf", UIColor::gray()},
      {projectsButton, "Projects", "Projects", "Project Manager", "list.bullet.clipboard", UIColor::gray()},
  };
  for (const auto& want : expected) {
    SCOPED_TRACE(want.identifier.toStdString());
    const NSToolbarItem* item = app.item(want.identifier);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->label(), want.label);
    EXPECT_EQ(item->title(), want.title);
    EXPECT_EQ(item->toolTip(), want.toolTip);
    EXPECT_TRUE(item->isBordered());
    ASSERT_TRUE(item->image().has_value());
    EXPECT_EQ(item->image()->systemName(), want.symbol);
    EXPECT_EQ(item->image()->pointSize(), 18.0);
    EXPECT_EQ(tint(item), want.tint);
  }
  EXPECT_EQ(app.delegate.itemForItemIdentifier(app.toolbar(), "com.orvel.Unknown", true), nullptr);
}

TEST(AppDelegateToolbar, PageButtonsSelectTheirTabAndTheToolbarFollowsOnTheNextTurn) {
  LaunchedApp app;
  app.item(ToolbarIdentifier::journalsButton)->action()();
  EXPECT_EQ(app.delegate.tabManager()->selectedTab.get(), 1);
  EXPECT_EQ(app.toolbar().displayMode(), NSToolbarDisplayMode::iconOnly); // not rebuilt inline
  app.clock.runUntilIdle();
  EXPECT_EQ(app.toolbar().displayMode(), NSToolbarDisplayMode::iconAndLabel);
  EXPECT_EQ(tint(app.item(ToolbarIdentifier::journalsButton)), UIColor::systemBlue());
  EXPECT_EQ(tint(app.item(ToolbarIdentifier::homeButton)), UIColor::gray());

  app.item(ToolbarIdentifier::projectsButton)->action()();
  app.clock.runUntilIdle();
  EXPECT_EQ(app.delegate.tabManager()->selectedTab.get(), 2);
  EXPECT_EQ(tint(app.item(ToolbarIdentifier::projectsButton)), UIColor::systemBlue());

  app.delegate.tabManager()->selectedTab = 7;
  app.clock.runUntilIdle();
  for (const auto& page :
       {ToolbarIdentifier::homeButton, ToolbarIdentifier::journalsButton, ToolbarIdentifier::projectsButton})
    EXPECT_EQ(tint(app.item(page)), UIColor::gray());
}

TEST(AppDelegateToolbar, AssigningTheSameTabStillRebuildsTheToolbar) {
  LaunchedApp app;
  const NSToolbar* before = &app.toolbar();
  app.item(ToolbarIdentifier::homeButton)->action()();
  app.clock.runUntilIdle();
  EXPECT_NE(&app.toolbar(), before);
  EXPECT_EQ(app.toolbar().displayMode(), NSToolbarDisplayMode::iconAndLabel);
}

TEST(AppDelegateToolbar, SidebarButtonsFlipTheColumns) {
  LaunchedApp app;
  const auto& appState = app.delegate.appState();
  app.item(ToolbarIdentifier::sidebarLeft)->action()();
  app.item(ToolbarIdentifier::sidebarRight)->action()();
  EXPECT_FALSE(appState->showLeftColumn.get());
  EXPECT_TRUE(appState->showRightColumn.get());
  app.item(ToolbarIdentifier::sidebarLeft)->action()();
  EXPECT_TRUE(appState->showLeftColumn.get());
}

TEST(AppDelegateToolbar, NewSelectsHomeAndScreenOneThenPostsTriggerNewOrvelAfterATenthOfASecond) {
  LaunchedApp app;
  foundation::LogCapture log;
  PostCounter posts(NotificationName::triggerNewOrvel);
  app.delegate.tabManager()->selectedTab = 2;
  app.delegate.appState()->screenNumber = 3;

  app.item(ToolbarIdentifier::addButton)->action()();
  EXPECT_TRUE(log.contains("add button pressed"));
  EXPECT_EQ(app.delegate.tabManager()->selectedTab.get(), 0);
  EXPECT_EQ(app.delegate.appState()->screenNumber.get(), 1);
  app.clock.advance(0.09);
  EXPECT_EQ(posts.count, 0);
  EXPECT_EQ(tint(app.item(ToolbarIdentifier::homeButton)), UIColor::systemBlue());
  app.clock.advance(0.02);
  EXPECT_EQ(posts.count, 1);
}

TEST(AppDelegateToolbar, SearchSetsTheSearchStateInThreeStepsATenthOfASecondApart) {
  LaunchedApp app;
  auto& appState = *app.delegate.appState();
  appState.searchText = "old query";
  appState.isSheetLoading = true;

  app.item(ToolbarIdentifier::searchButton)->action()();
  app.clock.advance(0.1);
  EXPECT_TRUE(appState.showingSearchResults.get());
  EXPECT_FALSE(appState.showSearchPopover.get());
  app.clock.advance(0.1);
  EXPECT_TRUE(appState.showSearchPopover.get());
  EXPECT_EQ(appState.searchText.get(), "");
  EXPECT_TRUE(appState.isSheetLoading.get());
  app.clock.advance(0.1);
  EXPECT_FALSE(appState.isSheetLoading.get());
}

TEST(AppDelegateMenu, KeepsOnlyTheMenusInUseAndAddsHelpAfterWindow) {
  LaunchedApp app;
  const UIMenu* root = app.application.mainMenu();
  ASSERT_NE(root, nullptr);
  QStringList identifiers;
  const UIMenu* help = nullptr;
  for (const auto& child : root->children())
    if (auto* menu = dynamic_cast<const UIMenu*>(child.get())) {
      identifiers << menu->identifier();
      if (menu->title() == "Help ") help = menu;
    }
  for (const auto& removed :
       {UIMenuServices, UIMenuFormat, UIMenuToolbar, UIMenuHelp, UIMenuFile, UIMenuEdit})
    EXPECT_FALSE(identifiers.contains(removed)) << removed.toStdString();
  ASSERT_NE(help, nullptr);
  const qsizetype window = identifiers.indexOf(UIMenuWindow);
  ASSERT_GE(window, 0);
  EXPECT_EQ(identifiers.value(window + 1), help->identifier());

  ASSERT_EQ(help->children().size(), 1u);
  auto* command = dynamic_cast<const UIKeyCommand*>(help->children().front().get());
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->title(), "Orvel Help");
  EXPECT_EQ(command->keySequence(), QKeySequence("Ctrl+D"));

  foundation::LogCapture log;
  PostCounter posts(NotificationName::showOrvelHelp);
  command->action()();
  app.clock.runUntilIdle();
  EXPECT_TRUE(log.contains("Help Button Two clicked!"));
  EXPECT_EQ(posts.count, 1);
}
