#include "app/TabManager.h"

#include "app/AppDelegate.h"

#include "foundation/MainQueue.h"
#include "uikit/UIApplication.h"

TabManager::TabManager()
    : toolbarRefresh_(selectedTab.publisher().dropFirst().sink([](const int&) {
        foundation::MainQueue::async([] {
          if (auto* delegate = dynamic_cast<AppDelegate*>(uikit::UIApplication::shared().delegate()))
            delegate->updateToolbarItems();
        });
      })) {}
