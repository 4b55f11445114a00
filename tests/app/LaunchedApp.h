#pragma once
// The application delegate launched on one window scene: on the clock that is
// installed (the system clock in a second process that runs the event loop),
// or with time on a manual clock.

#include "app/AppDelegate.h"

#include "foundation/Clock.h"
#include "uikit/UIApplication.h"
#include "uikit/UIWindowScene.h"

#include <QGuiApplication>

struct RunningApp {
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

// The clock comes first, so the application's timers run on it.
struct ManualTime {
  foundation::ManualClock clock;
};

struct LaunchedApp : ManualTime, RunningApp {};
