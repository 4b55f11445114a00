#pragma once
// A window on a window scene, built on QMainWindow: the root view
// controller's view is its content, the scene's title-bar toolbar sits in its
// top area, the application's menu bar above it. It starts at the size of a
// device of the idiom (a phone's, a tablet's or a desktop window's), within
// the screen.

#include "uikit/UIViewController.h"

#include <QRectF>

#include <functional>
#include <memory>

class QMainWindow;
class QObject;
class QToolBar;
class QMenuBar;

namespace uikit {

class NSToolbar;
class UIMenu;
class UIWindowScene;

class UIWindow {
public:
  explicit UIWindow(UIWindowScene& windowScene);
  ~UIWindow();
  UIWindow(const UIWindow&) = delete;
  UIWindow& operator=(const UIWindow&) = delete;

  UIWindowScene* windowScene() const { return scene_; }
  UIViewController* rootViewController() const { return rootViewController_.get(); }
  void setRootViewController(std::unique_ptr<UIViewController> controller);
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  bool isHidden() const;
  QRectF frame() const;
  void setFrame(const QRectF& frame);
  // Asked before the window closes (its close button, "Close Window", the
  // application's quit): false keeps it open. `close` asks it too.
  void setShouldClose(std::function<bool()> shouldClose);
  void close();

  // The Qt side, for the layers that place widgets in the window and for tests.
  QMainWindow* qWindow() const { return window_.get(); }
  QToolBar* qToolBar() const { return toolBar_; }

private:
  friend class UIWindowScene;
  friend class UIApplication;
  void showToolbar(NSToolbar* toolbar);
  void applySizeLimits(QSizeF minimum, QSizeF maximum);
  void setMenuBar(const UIMenu& root);

  UIWindowScene* scene_;
  std::unique_ptr<UIViewController> rootViewController_;
  std::unique_ptr<QMainWindow> window_; // destroyed first: it deletes the root view
  QToolBar* toolBar_ = nullptr;
  std::unique_ptr<QObject> closeFilter_;
};

} // namespace uikit
