#pragma once
// The app-wide screen state that the title-bar toolbar shares with the screens:
// which side columns show, the Today sidebar's search state and the screen of
// its new-item flow. One instance, owned by the application delegate.

#include "ui/ObservableObject.h"

#include <QString>

class AppStateSidebars : public ui::ObservableObject {
public:
  ui::Published<bool> showLeftColumn{true};
  ui::Published<bool> showRightColumn{false};
  ui::Published<bool> showingSearchResults{false};
  ui::Published<bool> showSearchPopover{false};
  ui::Published<QString> searchText{QString()};
  ui::Published<bool> isSheetLoading{false};
  ui::Published<int> screenNumber{1};
};
