#pragma once
// The main screen mounted in the headless host with the values the root view
// binds into it, on the manual clock, with calendar and reminder access as
// given; a live copy of the screen lets a test read its state and run its
// operations as its own controls would.

#include "SavedEntry.h"

#include "app/ContentView.h"
#include "appstate/AppStateSidebars.h"
#include "appstate/DeleteTriggered.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <optional>

#include "eventkit/EventStore.h"
#include "store/AuthorizationManager.h"
#include "store/SettingsManager.h"

#include <gtest/gtest.h>

inline void setAccess(eventkit::AuthorizationStatus status) {
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event, status);
  eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::reminder, status);
  AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
}

// The values the root view binds into the main screen.
struct RootValues : ui::ObservableObject {
  ui::Published<bool> showLeftColumn{true};
  ui::Published<bool> showRightColumn{false};
  ui::Published<bool> showBottomRowSum{true};
  ui::Published<int> selectedTab{0};
  ui::Published<int> screenNumber{1};
};

// Shows the main screen in its own node and keeps a live copy of it, so a test
// reads its state and runs its operations as its own controls would.
struct Probe {
  ContentView screen;
  std::shared_ptr<std::optional<ContentView>> live;
  ui::Element body() const {
    *live = screen;
    return screen.body();
  }
};

struct MainScreen {
  explicit MainScreen(ui::Idiom idiom = ui::Idiom::mac,
                      eventkit::AuthorizationStatus access = eventkit::AuthorizationStatus::fullAccess) {
    setAccess(access);
    clock.runUntilIdle();
    host.emplace(ui::Element(Probe{ContentView(ui::bind(root, &RootValues::showLeftColumn),
                                               ui::bind(root, &RootValues::showRightColumn),
                                               ui::bind(root, &RootValues::showBottomRowSum), clock.now(),
                                               clock.now(), ui::bind(root, &RootValues::selectedTab),
                                               ui::bind(root, &RootValues::screenNumber)),
                                   live})
                     .environmentObject(search)
                     .environmentObject(deleteTriggered),
                 ui::TestHost::Options{.size = {1200, 900}, .idiom = idiom});
    host->settle();
  }
  ~MainScreen() {
    host.reset();
    eventkit::EventStore::clearInjectedAuthorizationStatuses();
  }

  static QString idiomName(ui::Idiom idiom) {
    return idiom == ui::Idiom::phone ? "phone" : idiom == ui::Idiom::pad ? "pad" : "mac";
  }
  const ContentView& screen() const { return live->value(); }
  std::vector<QString> entryIds() const {
    std::vector<QString> ids;
    for (const DiaryEntry& entry : screen().entries.get()) ids.push_back(entry.id);
    return ids;
  }

  foundation::ManualClock clock;
  std::shared_ptr<RootValues> root = std::make_shared<RootValues>();
  std::shared_ptr<AppStateSidebars> search = std::make_shared<AppStateSidebars>();
  std::shared_ptr<DeleteTriggered> deleteTriggered = std::make_shared<DeleteTriggered>();
  std::shared_ptr<std::optional<ContentView>> live = std::make_shared<std::optional<ContentView>>();
  std::optional<ui::TestHost> host;
};

inline void storeName(const QString& name) {
  UserSettings settings = SettingsManager::shared()->load();
  settings.username = name;
  SettingsManager::shared()->save(settings);
}

inline DiaryEntry saveEvent(foundation::ManualClock& clock, foundation::Date date, const QString& title) {
  return testsupport::savedThroughSharedStore(clock, DiaryEntry{.id = "new", .date = date, .eventName = title});
}
