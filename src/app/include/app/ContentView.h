#pragma once
// The main screen: the left column (a "Calendar" title bar over the Today
// sidebar), the middle column (the Home, Journals and Projects pages) and the
// right column (the right sidebar). The side columns show while their
// bindings are true.

#include "app/AppStateSidebars.h"

#include "foundation/Date.h"
#include "store/AuthorizationManager.h"
#include "ui/Views.h"

struct ContentView {
  ContentView(ui::Binding<bool> showLeftColumn, ui::Binding<bool> showRightColumn,
              ui::Binding<bool> showBottomRowSum, foundation::Date startDate, foundation::Date endDate,
              ui::Binding<int> selectedTab, ui::Binding<int> screenNumber)
      : showLeftColumn(std::move(showLeftColumn)), showRightColumn(std::move(showRightColumn)),
        showBottomRowSum(std::move(showBottomRowSum)), startDate(startDate), endDate(endDate),
        selectedTab(std::move(selectedTab)), screenNumber(std::move(screenNumber)) {}

  ui::Binding<bool> showLeftColumn;
  ui::Binding<bool> showRightColumn;
  ui::Binding<bool> showBottomRowSum;
  foundation::Date startDate;
  foundation::Date endDate;
  ui::Binding<int> selectedTab;
  ui::Binding<int> screenNumber;

  ui::EnvironmentObject<AppStateSidebars> appStateSearch;
  ui::ObservedObject<AuthorizationManager> authManager{AuthorizationManager::shared()};
  ui::State<bool> showMiddleColumn{true};
  ui::State<bool> showTopics{true};
  ui::State<bool> showStatsRow{false};
  ui::State<bool> showMusicRow{false};
  ui::State<bool> musicHelp{false};
  ui::State<bool> showLearnMoreAlert{false};
  ui::State<bool> showProvideFeedback{false};
  ui::State<bool> showHelpRow{false};
  ui::State<bool> showAskHuman{false};
  ui::State<bool> showOrvelUpdates{false};
  ui::State<QString> userEmail{QString()};
  ui::State<QString> suggestionMail{QString()};
  ui::State<bool> isShowingMailView{false};

  ui::Element body() const;

private:
  ui::Element leftcolumn() const;
  ui::Element middlecolumn() const;
  ui::Element rightcolumn() const;
  ui::Element homeMiddle() const;
  ui::Element journalsPage() const;
};
