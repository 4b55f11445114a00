#pragma once
// The browser panel as the entry editor hosts it, over bindings a test reads
// and sets, in a test host on the manual clock, with the calendar store's
// access granted.

#include "browser/BrowserView.h"

#include "LocalHttpServer.h"

#include "eventkit/EventStore.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "store/AuthorizationManager.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

#include <memory>

// The editor's side of the panel.
struct EditorSide : ui::ObservableObject {
  ui::Published<std::optional<DiaryEntry>> selectedEntry;
  ui::Published<DiaryEntry> entry;
  ui::Published<int> screenNumber{2};
  ui::Published<QString> currentURL;
  ui::Published<bool> browserHelp{false};
  int saves = 0;
  int selectionCompletes = 0;
  int newOrvels = 0;
  // The additions handed to the editor, answered by the test; how many
  // there were when the editor's save ran.
  std::vector<EntryAddition> additions;
  std::vector<size_t> additionsAtSelectionComplete;
};

class PanelFixture : public testing::Test {
protected:
  PanelFixture() {
    using eventkit::AuthorizationStatus;
    using eventkit::EntityType;
    eventkit::EventStore::injectAuthorizationStatus(EntityType::event, AuthorizationStatus::fullAccess);
    eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, AuthorizationStatus::fullAccess);
    AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
    clock.runUntilIdle();
  }
  ~PanelFixture() override {
    host.reset();
    eventkit::EventStore::clearInjectedAuthorizationStatuses();
  }

  BrowserView panelView(bool showBookmarks = false) const {
    const std::shared_ptr<EditorSide> side = editor;
    return BrowserView{.onSave = [side] { ++side->saves; },
                       .selectedEntry = ui::bind(side, &EditorSide::selectedEntry),
                       .entry = ui::bind(side, &EditorSide::entry),
                       .screenNumber = ui::bind(side, &EditorSide::screenNumber),
                       .currentURL = ui::bind(side, &EditorSide::currentURL),
                       .onSelectionComplete =
                           [side] {
                             ++side->selectionCompletes;
                             side->additionsAtSelectionComplete.push_back(side->additions.size());
                           },
                       .browserHelp = ui::bind(side, &EditorSide::browserHelp),
                       .onNewOrvel = [side] { ++side->newOrvels; },
                       .addToEntry = [side](EntryAddition addition) { side->additions.push_back(std::move(addition)); },
                       .showBookmarks = showBookmarks};
  }
  void mount(ui::Idiom idiom = ui::Idiom::mac, bool showBookmarks = false) {
    host = std::make_unique<ui::TestHost>(ui::Element(panelView(showBookmarks)),
                                          ui::TestHost::Options{.size = {1000, 1200}, .idiom = idiom});
  }
  void expand() { ASSERT_TRUE(host->tap("Browser")); }
  const BrowserView& panel() const { return *host->view<BrowserView>(); }
  // The page's view, shown (the test host puts it in place but shows no window).
  webkit::WKWebView* pageView() const {
    ui::Node* node = host->role("webView");
    auto* view = node ? static_cast<webkit::WKWebView*>(ui::hostedWidget(*node)) : nullptr;
    if (view) view->show();
    return view;
  }
  // Mounts the expanded panel on `path` and waits for the page.
  webkit::WKWebView* openPage(const QByteArray& path) {
    editor->currentURL.set(server.url(path).toString());
    mount();
    expand();
    webkit::WKWebView* view = pageView();
    EXPECT_NE(view, nullptr);
    if (!view) return nullptr;
    EXPECT_TRUE(clock.runUntil(
        [&] {
          return !view->isLoading() && view->url() == server.url(path) && panel().webView.get() == view;
        },
        30));
    return view;
  }
  QVariant evaluate(webkit::WKWebView& view, const QString& script) {
    std::optional<QVariant> value;
    view.evaluateJavaScript(script, [&](const foundation::Result<QVariant>& result) {
      value = result.ok() ? result.value() : QVariant(QStringLiteral("error"));
    });
    clock.runUntil([&] { return value.has_value(); }, 30);
    return value.value_or(QStringLiteral("no answer"));
  }
  bool logged(const QString& line) {
    return clock.runUntil([&] { return log.contains(line); }, 30);
  }

  foundation::ManualClock clock;
  foundation::LogCapture log;
  testsupport::LocalHttpServer server;
  std::shared_ptr<EditorSide> editor = std::make_shared<EditorSide>();
  std::unique_ptr<ui::TestHost> host;
};
