#pragma once
// The application delegate launched on one window scene, with time on a manual clock.

#include "app/AppDelegate.h"

#include "foundation/Clock.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindowScene.h"

#include <QGuiApplication>

struct LaunchedApp {
  foundation::ManualClock clock;
  AppDelegate delegate;
  uikit::UIApplication application{&delegate};
  uikit::UIWindowScene& scene = application.connectWindowScene(QGuiApplication::primaryScreen());
  bool launched = application.finishLaunching();

  uikit::NSToolbar& toolbar() const { return *scene.titlebar()->toolbar(); }
  const uikit::NSToolbarItem* item(const QString& identifier) const {
    for (const auto& item : toolbar().items())
      if (item->itemIdentifier() == identifier) return item.get();
    return nullptr;
  }
};
