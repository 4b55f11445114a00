#pragma once
// The selected page of the main screen's middle column: 0 Home, 1 Journals,
// 2 Projects. Every assignment, also one of the value already held, queues a
// rebuild of the title-bar toolbar on the main queue when the application's
// delegate is an AppDelegate, so the selected page's item is drawn in blue.

#include "ui/ObservableObject.h"

class TabManager : public ui::ObservableObject {
public:
  TabManager();

  ui::Published<int> selectedTab{0};

private:
  ui::Cancellable toolbarRefresh_;
};
