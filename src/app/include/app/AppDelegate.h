#pragma once
// The application delegate: owns the app-wide state objects, builds the one
// window on the first connected window scene with the root view, has the
// editor keep its typed texts before the window closes or the process ends,
// puts the
// title-bar toolbar on the scene, trims the menu bar and adds the Help menu,
// turns messages from the watch link into one-hour calendar events, and logs
// the text of a search bar it is the delegate of.

#include "appstate/AppStateSidebars.h"
#include "app/TabManager.h"

#include "uikit/NSToolbar.h"
#include "uikit/UIApplicationDelegate.h"
#include "uikit/UIResponder.h"
#include "uikit/UISearchBar.h"
#include "uikit/UIWindow.h"
#include "watch/Session.h"

#include <QString>

#include <memory>

namespace uikit {
class UIWindowScene;
}

// The identifiers of the title-bar toolbar and its items.
namespace ToolbarIdentifier {
inline const QString toolbar = QStringLiteral("MainToolbar");
inline const uikit::NSToolbarItemIdentifier sidebarLeft = QStringLiteral("com.orvel.SidebarLeft");
inline const uikit::NSToolbarItemIdentifier homeButton = QStringLiteral("com.orvel.HomeButton");
inline const uikit::NSToolbarItemIdentifier journalsButton = QStringLiteral("com.orvel.JournalsButton");
inline const uikit::NSToolbarItemIdentifier projectsButton = QStringLiteral("com.orvel.ProjectsButton");
inline const uikit::NSToolbarItemIdentifier searchButton = QStringLiteral("com.orvel.SearchButton");
inline const uikit::NSToolbarItemIdentifier addButton = QStringLiteral("com.orvel.AddButton");
inline const uikit::NSToolbarItemIdentifier sidebarRight = QStringLiteral("com.orvel.SidebarRight");
} // namespace ToolbarIdentifier

class AppDelegate : public uikit::UIResponder,
                    public uikit::UIApplicationDelegate,
                    public uikit::NSToolbarDelegate,
                    public watch::SessionDelegate,
                    public uikit::UISearchBarDelegate {
public:
  AppDelegate();
  ~AppDelegate() override;

  uikit::UIWindow* window() const { return window_.get(); }
  const std::shared_ptr<TabManager>& tabManager() const { return tabManager_; }
  const std::shared_ptr<AppStateSidebars>& appState() const { return appState_; }

  bool didFinishLaunchingWithOptions(uikit::UIApplication& application,
                                     const uikit::LaunchOptions& launchOptions) override;
  // The window closes (and so the application quits) once the editor and
  // the Projects tab's cards on screen have kept what was typed in them; a
  // refused save keeps it open while its alert offers the way out. At
  // SIGTERM what a refused save could not keep is kept as a new entry.
  bool windowShouldClose();
  void applicationWillTerminate(uikit::UIApplication& application, std::function<void()> finished) override;

  // Title-bar toolbar.
  void configureMenuBar(uikit::UIWindowScene& windowScene);
  void updateToolbarItems();
  std::unique_ptr<uikit::NSToolbarItem>
  itemForItemIdentifier(uikit::NSToolbar& toolbar, const uikit::NSToolbarItemIdentifier& itemIdentifier,
                        bool willBeInsertedIntoToolbar) override;
  QList<uikit::NSToolbarItemIdentifier> toolbarDefaultItemIdentifiers(uikit::NSToolbar& toolbar) override;
  QList<uikit::NSToolbarItemIdentifier> toolbarAllowedItemIdentifiers(uikit::NSToolbar& toolbar) override;
  void toggleLeftSidebar();
  void toggleRightSidebar();
  void selectHomeTab();
  void selectJournalsTab();
  void selectProjectsTab();
  void addButtonPressed();
  void searchButtonPressed();

  // Menu bar.
  void buildMenu(uikit::UIMenuBuilder& builder) override;
  void openHelpTwo();

  // Watch link.
  void activationDidComplete(watch::Session& session, watch::ActivationState state,
                             const std::optional<foundation::Error>& error) override;
  void sessionDidBecomeInactive(watch::Session& session) override;
  void sessionDidDeactivate(watch::Session& session) override;
  void didReceiveMessage(watch::Session& session, const QVariantMap& message,
                         watch::ReplyHandler replyHandler) override;

  // Search bar.
  void textDidChange(uikit::UISearchBar& searchBar, const QString& searchText) override;

private:
  void createCalendarEvent(const QString& title, const QString& notes, watch::ReplyHandler replyHandler);
  std::unique_ptr<uikit::NSToolbarItem>
  createToolbarItem(const uikit::NSToolbarItemIdentifier& identifier, const QString& label,
                    const QString& systemImageName, void (AppDelegate::*action)(), const QString& toolTip);
  std::unique_ptr<uikit::NSToolbarItem>
  createToolbarItemTitle(const uikit::NSToolbarItemIdentifier& identifier, const QString& label,
                         const QString& systemImageName, bool isSelected, void (AppDelegate::*action)(),
                         const QString& toolTip);
  std::unique_ptr<uikit::NSToolbar> makeToolbar(uikit::NSToolbarDisplayMode displayMode);

  std::unique_ptr<uikit::UIWindow> window_;
  std::shared_ptr<TabManager> tabManager_;
  std::shared_ptr<AppStateSidebars> appState_;
  bool typedTextsKept_ = false; // the next close needs no keeping
};
