#include "appstate/AppStateSidebars.h"
#include "appstate/DeleteTriggered.h"
#include "app/TabManager.h"

#include "foundation/Clock.h"

#include <gtest/gtest.h>

TEST(AppStateObjects, StartWithTheirDefaults) {
  AppStateSidebars appState;
  EXPECT_TRUE(appState.showLeftColumn.get());
  EXPECT_FALSE(appState.showRightColumn.get());
  EXPECT_FALSE(appState.showingSearchResults.get());
  EXPECT_FALSE(appState.showSearchPopover.get());
  EXPECT_EQ(appState.searchText.get(), "");
  EXPECT_FALSE(appState.isSheetLoading.get());
  EXPECT_EQ(appState.screenNumber.get(), 1);
  EXPECT_EQ(TabManager().selectedTab.get(), 0);
  EXPECT_FALSE(DeleteTriggered().deleteTriggered.get());
}

TEST(AppStateObjects, TabManagerWithoutTheApplicationDelegateOnlyStoresTheValue) {
  foundation::ManualClock clock;
  TabManager tabManager;
  tabManager.selectedTab = 2;
  clock.runUntilIdle();
  EXPECT_EQ(tabManager.selectedTab.get(), 2);
}
