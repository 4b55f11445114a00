#pragma once
// A launched application with one window scene and a delegate whose launch,
// toolbar and menu come from the test.

#include "uikit/NSToolbar.h"
#include "uikit/UIApplication.h"
#include "uikit/UIResponder.h"
#include "uikit/UIWindow.h"
#include "uikit/UIWindowScene.h"

#include <QGuiApplication>
#include <QLabel>

#include <functional>
#include <memory>

namespace uikittest {

class TestDelegate : public uikit::UIResponder, public uikit::UIApplicationDelegate {
public:
  std::unique_ptr<uikit::UIWindow> window;
  std::function<void(uikit::UIWindowScene&)> onLaunch;
  std::function<void(uikit::UIMenuBuilder&)> onBuildMenu;

  bool didFinishLaunchingWithOptions(uikit::UIApplication& application,
                                     const uikit::LaunchOptions&) override {
    auto scenes = application.connectedScenes();
    auto* scene = scenes.empty() ? nullptr : dynamic_cast<uikit::UIWindowScene*>(scenes.front());
    if (!scene) return false;
    window = std::make_unique<uikit::UIWindow>(*scene);
    window->setRootViewController(
        std::make_unique<uikit::UIViewController>(std::make_unique<QLabel>("Root")));
    window->makeKeyAndVisible();
    if (onLaunch) onLaunch(*scene);
    return true;
  }
  void buildMenu(uikit::UIMenuBuilder& builder) override {
    if (onBuildMenu) onBuildMenu(builder);
  }
};

struct LaunchedApplication {
  TestDelegate delegate;
  uikit::UIApplication application{&delegate};
  uikit::UIWindowScene& scene = application.connectWindowScene(QGuiApplication::primaryScreen());
};

} // namespace uikittest
