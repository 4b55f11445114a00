#pragma once
// The application object: its delegate, its connected scenes, the menu bar,
// and opening URLs with the desktop's default handler.
//
// URLs opened: http, https and mailto go to the desktop's handler; the
// system's privacy-pane addresses ("x-apple.systempreferences:...?Privacy_X")
// open the folder that holds that data (Photos: the `picturesFolder` setting,
// Calendars: `calendarsFolder`, Reminders: `remindersFolder`, each with its
// store's default) and every other pane, like `openSettingsURLString`, opens
// the settings file. Other schemes are refused.

#include "uikit/UIApplicationDelegate.h"
#include "uikit/UIMenuBuilder.h"
#include "uikit/UIScene.h"

#include <QImage>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

class QScreen;

namespace uikit {

class UIResponder;
class UIWindowScene;

// The actions `sendAction` delivers.
enum class UIResponderAction { resignFirstResponder };

class UIApplication {
public:
  inline static const QString openSettingsURLString = QStringLiteral("app-settings:");

  // The running application; a process-wide one without delegate or scenes
  // when none was made (so opening URLs works everywhere).
  static UIApplication& shared();

  // Becomes the shared application while it lives. `delegate` is not owned.
  explicit UIApplication(UIApplicationDelegate* delegate);
  ~UIApplication();
  UIApplication(const UIApplication&) = delete;
  UIApplication& operator=(const UIApplication&) = delete;

  UIApplicationDelegate* delegate() const { return delegate_; }
  // In connection order; the first is the one launching uses.
  std::vector<UIScene*> connectedScenes() const;
  UIWindowScene& connectWindowScene(QScreen* screen);

  // Asks the delegate to finish launching, then has the menu bar built (the
  // delegate takes part when it is a responder) and put on every window.
  bool finishLaunching(const LaunchOptions& launchOptions = {});
  bool hasWindow() const;
  // From now on SIGTERM tells the delegate the application will terminate
  // and, once the delegate has finished, ends the event loop. Once per
  // process; the application must outlive the loop.
  void handleTermination();
  const UIMenu* mainMenu() const { return menuBuilder_ ? &menuBuilder_->root() : nullptr; }

  bool canOpenURL(const QUrl& url) const;
  // The completion runs on the main queue with whether the URL was opened.
  void open(const QUrl& url, std::function<void(bool)> completionHandler = {});
  // Sends `action` to `target`, or without a target to every window's focused
  // widget (so resigning the first responder ends editing in the whole
  // application). True when some responder took it. `sender` and `event` are
  // not read.
  bool sendAction(UIResponderAction action, UIResponder* target, const void* sender, const void* event);

private:
  UIApplicationDelegate* delegate_;
  std::vector<std::unique_ptr<UIScene>> scenes_;
  std::unique_ptr<UIMenuBuilder> menuBuilder_;
  UIApplication* previous_;
};

// What the desktop knows the application by: the name of its desktop entry
// (without ".desktop"), which is also the icon's name in the icon theme, and
// the icon's picture for when the theme has none (a build that is not installed).
struct ApplicationIdentity {
  QString desktopFileName;
  std::function<QImage()> icon;
};

// The entry point: starts Qt, makes the delegate, connects one window scene on
// the primary screen, finishes launching and runs the event loop. A launch
// that fails, leaving no window, ends the process with status 1. SIGTERM
// tells the delegate the application will terminate, then ends the loop.
int UIApplicationMain(int argc, char** argv, const ApplicationIdentity& identity,
                      const std::function<std::unique_ptr<UIApplicationDelegate>()>& makeDelegate);

} // namespace uikit
