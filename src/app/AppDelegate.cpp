#include "app/AppDelegate.h"

#include "app/AppContentView.h"
#include "appstate/EntrySwitch.h"
#include "appstate/NotificationNames.h"

#include "eventkit/EventStore.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "uikit/UIApplication.h"
#include "uikit/UIColor.h"
#include "uikit/UIHostingController.h"
#include "uikit/UIMenuBuilder.h"
#include "uikit/UIWindowScene.h"

#include <algorithm>
#include <utility>

using namespace uikit;

namespace {

constexpr foundation::TimeInterval actionDelay = 0.1;
constexpr foundation::TimeInterval quickEntryDuration = 3600;

AppDelegate* applicationDelegate() { return dynamic_cast<AppDelegate*>(UIApplication::shared().delegate()); }

UIWindowScene* firstWindowScene() {
  const auto scenes = UIApplication::shared().connectedScenes();
  return scenes.empty() ? nullptr : dynamic_cast<UIWindowScene*>(scenes.front());
}

// The symbol at the toolbar's size in `tint`; none for a name the symbol table lacks.
std::optional<UIImage> toolbarImage(const QString& systemImageName, const QColor& tint) {
  const auto symbol = UIImage::systemImage(systemImageName);
  if (!symbol) return std::nullopt;
  return symbol->withConfiguration({.pointSize = 18.0})
      .withRenderingMode(UIImageRenderingMode::alwaysTemplate)
      .withTintColor(tint, UIImageRenderingMode::alwaysOriginal);
}

// The watch shows the error as it is: a path in it goes without the isolates
// that set it off for the log (U+2068, U+2069; see foundation::embeddedPrivate).
QVariantMap failedReply(QString error) {
  error.remove(QChar(0x2068)).remove(QChar(0x2069));
  return {{"status", "failed"}, {"error", error}};
}

// A control character other than tab and line feed, which iCalendar text
// cannot hold (a NUL would also cut the text short when it is written).
bool holdsControlCharacter(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) {
    return (c.unicode() < 0x20 && c != u'\t' && c != u'\n') || c.unicode() == 0x7F;
  });
}

} // namespace

AppDelegate::AppDelegate()
    : tabManager_(std::make_shared<TabManager>()), appState_(std::make_shared<AppStateSidebars>()) {}

AppDelegate::~AppDelegate() {
  if (watch::Session::defaultSession().delegate() == this)
    watch::Session::defaultSession().setDelegate(nullptr);
}

bool AppDelegate::didFinishLaunchingWithOptions(UIApplication& application, const LaunchOptions&) {
  const auto scenes = application.connectedScenes();
  auto* windowScene = scenes.empty() ? nullptr : dynamic_cast<UIWindowScene*>(scenes.front());
  if (!windowScene) {
    foundation::logLine("No connected UIWindowScene found.");
    return false;
  }
  window_ = std::make_unique<UIWindow>(*windowScene);

  if (watch::Session::isSupported()) {
    auto& session = watch::Session::defaultSession();
    session.setDelegate(this);
    session.activate();
  }

  const ui::Element rootView =
      ui::Element(AppContentView(true, false)).environmentObject(appState_).environmentObject(tabManager_);
  window_->setRootViewController(std::make_unique<UIHostingController>(rootView));
  window_->setShouldClose([this] { return windowShouldClose(); });
  window_->makeKeyAndVisible();
  configureMenuBar(*windowScene);
  return true;
}

bool AppDelegate::windowShouldClose() {
  if (std::exchange(typedTextsKept_, false)) return true;
  // Kept at once (nothing typed, or refused at once), or later by a save.
  auto answeredAtOnce = std::make_shared<std::optional<bool>>();
  auto asking = std::make_shared<bool>(true);
  EntrySwitch::shared()->keepTypedTexts([this, answeredAtOnce, asking](bool kept) {
    if (*asking) {
      *answeredAtOnce = kept;
      return;
    }
    if (!kept || !window_) return;
    typedTextsKept_ = true;
    window_->close();
  });
  *asking = false;
  return answeredAtOnce->value_or(false);
}

void AppDelegate::applicationWillTerminate(UIApplication&, std::function<void()> finished) {
  EntrySwitch::shared()->keepTypedTextsAtEnd([finished = std::move(finished)](bool) { finished(); });
}

// --- Title-bar toolbar --------------------------------------------------------

std::unique_ptr<NSToolbar> AppDelegate::makeToolbar(NSToolbarDisplayMode displayMode) {
  auto toolbar = std::make_unique<NSToolbar>(ToolbarIdentifier::toolbar);
  toolbar->setDelegate(this);
  toolbar->setDisplayMode(displayMode);
  return toolbar;
}

void AppDelegate::configureMenuBar(UIWindowScene& windowScene) {
  UITitlebar* titlebar = windowScene.titlebar();
  if (!titlebar) {
    foundation::logLine("Titlebar is nil.");
    return;
  }
  titlebar->setToolbar(makeToolbar(NSToolbarDisplayMode::iconOnly));
  titlebar->setTitleVisibility(UITitlebarTitleVisibility::hidden);
  titlebar->setToolbarStyle(UITitlebarToolbarStyle::unified);
}

void AppDelegate::updateToolbarItems() {
  UIWindowScene* windowScene = firstWindowScene();
  if (!windowScene || !windowScene->titlebar()) return;
  windowScene->titlebar()->setToolbar(makeToolbar(NSToolbarDisplayMode::iconAndLabel));
}

QList<NSToolbarItemIdentifier> AppDelegate::toolbarDefaultItemIdentifiers(NSToolbar&) {
  using namespace ToolbarIdentifier;
  return {sidebarLeft,    NSToolbarFlexibleSpaceItemIdentifier, homeButton,   journalsButton,
          projectsButton, NSToolbarFlexibleSpaceItemIdentifier, searchButton, addButton,
          sidebarRight};
}

QList<NSToolbarItemIdentifier> AppDelegate::toolbarAllowedItemIdentifiers(NSToolbar&) {
  using namespace ToolbarIdentifier;
  return {sidebarLeft,  homeButton, journalsButton, projectsButton,
          searchButton, addButton,  sidebarRight,   NSToolbarFlexibleSpaceItemIdentifier};
}

std::unique_ptr<NSToolbarItem>
AppDelegate::itemForItemIdentifier(NSToolbar&, const NSToolbarItemIdentifier& identifier, bool) {
  using namespace ToolbarIdentifier;
  const int selectedTab = tabManager_->selectedTab.get();
  if (identifier == sidebarLeft)
    return createToolbarItem(identifier, "Sidebar Left", "sidebar.left", &AppDelegate::toggleLeftSidebar,
                             "Calendar Sidebar");
  if (identifier == sidebarRight)
    return createToolbarItem(identifier, "Sidebar Right", "sidebar.right", &AppDelegate::toggleRightSidebar,
                             "Orvel Discuss Sidebar");
  if (identifier == addButton)
    return createToolbarItem(identifier, "New Orvel", "plus.circle", &AppDelegate::addButtonPressed,
                             "Start New Orvel");
  if (identifier == searchButton)
    return createToolbarItem(identifier, "Search", "magnifyingglass", &AppDelegate::searchButtonPressed,
                             "Search Orvels");
  if (identifier == homeButton)
    return createToolbarItemTitle(identifier, "Home", "house.lodge.fill", selectedTab == 0,
                                  &AppDelegate::selectHomeTab, "Orvel Home");
  if (identifier == journalsButton)
    return createToolbarItemTitle(identifier, "Journals", "leaf", selectedTab == 1,
                                  &AppDelegate::selectJournalsTab, "Journal Browser");
  if (identifier == projectsButton)
    return createToolbarItemTitle(identifier, "Projects", "list.bullet.clipboard", selectedTab == 2,
                                  &AppDelegate::selectProjectsTab, "Project Manager");
  return nullptr;
}

std::unique_ptr<NSToolbarItem> AppDelegate::createToolbarItem(const NSToolbarItemIdentifier& identifier,
                                                              const QString& label,
                                                              const QString& systemImageName,
                                                              void (AppDelegate::*action)(),
                                                              const QString& toolTip) {
  auto item = std::make_unique<NSToolbarItem>(identifier);
  item->setLabel(label);
  item->setToolTip(toolTip);
  item->setImage(toolbarImage(systemImageName, UIColor::gray()));
  item->setAction([this, action] { (this->*action)(); });
  item->setBordered(true);
  return item;
}

std::unique_ptr<NSToolbarItem>
AppDelegate::createToolbarItemTitle(const NSToolbarItemIdentifier& identifier, const QString& label,
                                    const QString& systemImageName, bool isSelected,
                                    void (AppDelegate::*action)(), const QString& toolTip) {
  auto item = createToolbarItem(identifier, label, systemImageName, action, toolTip);
  item->setTitle(label);
  item->setImage(toolbarImage(systemImageName, isSelected ? UIColor::systemBlue() : UIColor::gray()));
  return item;
}

void AppDelegate::toggleLeftSidebar() {
  if (auto* delegate = applicationDelegate())
    delegate->appState_->showLeftColumn = !delegate->appState_->showLeftColumn.get();
}

void AppDelegate::toggleRightSidebar() {
  if (auto* delegate = applicationDelegate())
    delegate->appState_->showRightColumn = !delegate->appState_->showRightColumn.get();
}

void AppDelegate::selectHomeTab() { tabManager_->selectedTab = 0; }
void AppDelegate::selectJournalsTab() { tabManager_->selectedTab = 1; }
void AppDelegate::selectProjectsTab() { tabManager_->selectedTab = 2; }

void AppDelegate::addButtonPressed() {
  foundation::logLine("add button pressed");
  tabManager_->selectedTab = 0;
  appState_->screenNumber = 1;
  foundation::MainQueue::asyncAfter(actionDelay, [] {
    foundation::NotificationCenter::defaultCenter().post(NotificationName::triggerNewOrvel);
  });
}

void AppDelegate::searchButtonPressed() {
  foundation::MainQueue::asyncAfter(actionDelay, [] {
    auto* delegate = applicationDelegate();
    if (!delegate) return;
    delegate->appState_->showingSearchResults = true;
    foundation::MainQueue::asyncAfter(actionDelay, [appState = delegate->appState_] {
      appState->showSearchPopover = true;
      appState->searchText = QString();
      foundation::MainQueue::asyncAfter(actionDelay, [appState] { appState->isSheetLoading = false; });
    });
  });
}

// --- Menu bar -------------------------------------------------------------------

void AppDelegate::buildMenu(UIMenuBuilder& builder) {
  UIResponder::buildMenu(builder);
  for (const auto& menu : {UIMenuServices, UIMenuFormat, UIMenuToolbar, UIMenuHelp, UIMenuFile, UIMenuEdit})
    builder.removeMenu(menu);
  auto helpCommand = std::make_shared<UIKeyCommand>(
      "Orvel Help", std::nullopt, [this] { openHelpTwo(); }, "D", UIKeyModifierFlags::command);
  builder.insertSibling(std::make_shared<UIMenu>("Help ", UIMenu::Children{helpCommand}), UIMenuWindow);
}

void AppDelegate::openHelpTwo() {
  foundation::logLine("Help Button Two clicked!");
  foundation::NotificationCenter::defaultCenter().post(NotificationName::showOrvelHelp);
}

// --- Watch link ---------------------------------------------------------------

void AppDelegate::activationDidComplete(watch::Session&, watch::ActivationState state,
                                        const std::optional<foundation::Error>& error) {
  if (error)
    foundation::logLine("WCSession activation failed with error: ", error->localizedDescription());
  else
    foundation::logLine("WCSession activated with state: ", static_cast<int>(state));
}

void AppDelegate::sessionDidBecomeInactive(watch::Session&) {
  foundation::logLine("WCSession became inactive.");
}

void AppDelegate::sessionDidDeactivate(watch::Session& session) {
  foundation::logLine("WCSession deactivated. Re-activating session.");
  session.activate();
}

void AppDelegate::didReceiveMessage(watch::Session&, const QVariantMap& message,
                                    watch::ReplyHandler replyHandler) {
  const QVariant title = message.value("title");
  const QVariant notes = message.value("notes");
  if (title.typeId() != QMetaType::QString || notes.typeId() != QMetaType::QString) {
    replyHandler(failedReply("Invalid message format"));
    return;
  }
  for (const auto& [field, value] : {std::pair{"title", title.toString()}, std::pair{"notes", notes.toString()}})
    if (holdsControlCharacter(value)) {
      replyHandler(failedReply(QStringLiteral("Invalid message format: a control character in the %1").arg(field)));
      return;
    }
  createCalendarEvent(title.toString(), notes.toString(), std::move(replyHandler));
}

void AppDelegate::createCalendarEvent(const QString& title, const QString& notes,
                                      watch::ReplyHandler replyHandler) {
  auto store = std::make_shared<eventkit::EventStore>();
  store->requestFullAccessToEvents([store, title, notes, replyHandler](bool granted, auto) {
    if (!granted) {
      replyHandler(failedReply("Calendar access not granted"));
      return;
    }
    auto event = eventkit::Event::eventWithEventStore(*store);
    event->title = title;
    event->notes = notes;
    event->startDate = foundation::Date::now();
    event->endDate = foundation::Date::now().addingTimeInterval(quickEntryDuration);
    event->calendar = store->defaultCalendarForNewEvents();
    const auto saved = store->saveEvent(event, eventkit::Span::thisEvent, true);
    replyHandler(saved ? QVariantMap{{"status", "success"}}
                       : failedReply(saved.error().localizedDescription()));
  });
}

// --- Search bar ---------------------------------------------------------------

void AppDelegate::textDidChange(UISearchBar&, const QString& searchText) {
  foundation::logLine("Search text: ", foundation::Private(searchText));
}
