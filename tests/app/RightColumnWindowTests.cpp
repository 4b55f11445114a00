// The right column, the help panel and the feedback card in the launched
// window, as a new user reaches them: the toolbar opens the column, "Wake AI"
// and a sign-in give the Discuss panel. The run leaves a render of the window
// with the column awake and the help panel open.
#include "LaunchedApp.h"

#include "discuss/InteractiveViews.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "store/SettingsManager.h"
#include "ui/HostingWidget.h"

#include <QDir>
#include <QMainWindow>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

ui::HostingWidget& hostingWidget(const LaunchedApp& app) {
  auto* hosting = dynamic_cast<ui::HostingWidget*>(app.delegate.window()->rootViewController()->view());
  EXPECT_NE(hosting, nullptr);
  while (hosting->runtime().hasPendingWork()) hosting->runtime().update();
  return *hosting;
}

const ui::Node* firstNode(const ui::Node& node, const std::function<bool(const ui::Node&)>& match) {
  if (match(node)) return &node;
  for (const auto& child : node.children())
    if (const ui::Node* found = firstNode(*child, match)) return found;
  return nullptr;
}

const ui::Node* textNode(const ui::Node& root, const QString& text) {
  return firstNode(root, [&](const ui::Node& node) {
    return node.primitive().role() == QLatin1String("text") && node.primitive().label() == text;
  });
}

const ui::Node* sheetText(ui::HostingWidget& hosting, const QString& text) {
  for (const auto& surface : hosting.runtime().surfaces())
    if (surface->kind() == ui::Surface::Kind::sheet)
      if (const ui::Node* found = textNode(surface->root(), text)) return found;
  return nullptr;
}

} // namespace

TEST(LaunchedRightColumn, ANewUserWakesTheAIAndSignsInToTheDiscussPanel) {
  UserSettings settings = SettingsManager::shared()->load();
  settings.username = "Ada";
  SettingsManager::shared()->save(settings);
  foundation::ScopedSetting desk("helpDeskAddress", "help@orvel.example");
  foundation::LogCapture log;
  LaunchedApp app;
  app.delegate.window()->setFrame({0, 0, 1280, 800});
  app.clock.advance(2.0);
  ui::HostingWidget& hosting = hostingWidget(app);
  const ui::Node& root = hosting.runtime().window().root();
  const auto column = [&] {
    hostingWidget(app);
    return firstNode(root, [](const ui::Node& node) { return node.key() == QLatin1String("RightSidebar"); });
  };
  const auto tap = [&](const QString& text) {
    const ui::Node* node = textNode(root, text);
    if (!node) return false;
    const bool tapped = hosting.runtime().tap(node->frame().center());
    hostingWidget(app);
    return tapped;
  };
  ASSERT_EQ(column(), nullptr);

  const auto* item = app.item(ToolbarIdentifier::sidebarRight);
  ASSERT_NE(item, nullptr);
  item->action()();
  app.clock.runUntilIdle();
  ASSERT_NE(column(), nullptr);
  ASSERT_TRUE(tap("Wake AI"));
  EXPECT_NE(textNode(root, "Orvel Security"), nullptr);
  ASSERT_TRUE(tap("Sign in with Apple"));
  ASSERT_TRUE(app.clock.runUntil([&] {
    hostingWidget(app);
    return firstNode(root,
                     [](const ui::Node& n) { return n.primitive().type() == typeid(InteractiveViews); });
  }));
  // A new user's allowance record is made at the first load.
  EXPECT_TRUE(app.clock.runUntil([&] {
    return log.contains("[DEBUG] initializeNewUser: New token record initialized with balance: 100000");
  }));
  EXPECT_EQ(textNode(root, "Wake AI"), nullptr);

  // The Home tab's help panel opens; the window is drawn with both.
  ASSERT_TRUE(tap("Help"));
  ASSERT_NE(textNode(root, "FAQs"), nullptr);
  QDir().mkpath(HELP_SCREENSHOT_FOLDER);
  EXPECT_TRUE(app.delegate.window()->qWindow()->grab().save(HELP_SCREENSHOT_FOLDER "/right-sidebar.png"));

  ASSERT_TRUE(tap("Provide Feedback"));
  EXPECT_NE(sheetText(hosting, "Write your feedback..."), nullptr);
}

TEST(LaunchedRightColumn, CtrlDShowsTheHelpSheetWithTheHelpDeskText) {
  UserSettings settings = SettingsManager::shared()->load();
  settings.username = "Ada";
  SettingsManager::shared()->save(settings);
  foundation::ScopedSetting desk("helpDeskAddress", "help@orvel.example");
  LaunchedApp app;
  app.clock.advance(2.0);
  ui::HostingWidget& hosting = hostingWidget(app);
  QTest::keyClick(hosting.window()->windowHandle(), Qt::Key_D, Qt::ControlModifier);
  app.clock.runUntilIdle();
  hostingWidget(app);
  EXPECT_NE(sheetText(hosting, "Orvel Help"), nullptr);
  EXPECT_NE(sheetText(hosting,
                      "For any questions, contact the help desk by emailing help@orvel.example and we "
                      "will respond promptly."),
            nullptr);
}
