// The launched application's window as drawn: the device idiom reaching the
// editor, the Home tab's room for it, the grouped tint behind the side column
// and the cards, and the Today sidebar's first cards and log at launch.
#include "EventFiles.h"
#include "LaunchedApp.h"

#include "editor/DetailView.h"
#include "eventkit/EventStore.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "lists/EntryView.h"
#include "lists/SidebarToday.h"
#include "store/SettingsManager.h"
#include "ui/HostingWidget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

void storeName(const QString& name) {
  UserSettings settings = SettingsManager::shared()->load();
  settings.username = name;
  SettingsManager::shared()->save(settings);
}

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

template <class View> const ui::Node* firstView(ui::HostingWidget& hosting) {
  return firstNode(hosting.runtime().window().root(),
                   [](const ui::Node& node) { return node.primitive().type() == typeid(View); });
}

const ui::Node* textNode(const ui::Node& root, const QString& text) {
  return firstNode(root, [&](const ui::Node& node) {
    return node.primitive().role() == QLatin1String("text") && node.primitive().label() == text;
  });
}

class LaunchedEditor : public testing::TestWithParam<const char*> {};

// An empty entry open for writing: the Mac and a tablet show its Event chip,
// a phone's top labels leave it out.
TEST_P(LaunchedEditor, ShowsTheTopLabelsOfTheDeviceIdiomSetting) {
  const bool phone = QLatin1String(GetParam()) == QLatin1String("phone");
  storeName("Ada");
  foundation::ScopedSetting idiom("deviceIdiom", GetParam());
  LaunchedApp app;
  app.delegate.appState()->screenNumber = 2;
  app.clock.advance(2.0);
  const ui::Node* editor = firstView<DetailView>(hostingWidget(app));
  ASSERT_NE(editor, nullptr);
  EXPECT_NE(textNode(*editor, "New Orvel"), nullptr);
  EXPECT_EQ(textNode(*editor, "Event") != nullptr, !phone);
}

INSTANTIATE_TEST_SUITE_P(Idioms, LaunchedEditor, testing::Values("mac", "pad", "phone"),
                         [](const auto& info) { return std::string(info.param); });

// The toolbar's Search, as the Today sidebar shows it: the results sheet opens
// at 0.1 s on its loading row, the query is emptied at 0.2 s, and at 0.3 s the
// sheet offers a new search with its own search field. (The title-bar
// toolbar is the Mac's.)
TEST(LaunchedSearch, TheToolbarsSearchOpensTheSidebarsSheetOnANewSearch) {
  storeName("Ada");
  LaunchedApp app;
  app.clock.advance(2.0);
  app.delegate.appState()->searchText = "old query";
  ui::HostingWidget& hosting = hostingWidget(app);
  auto sheet = [&]() -> const ui::Node* {
    hostingWidget(app);
    for (const auto& surface : hosting.runtime().surfaces())
      if (surface->kind() == ui::Surface::Kind::sheet) return &surface->root();
    return nullptr;
  };
  auto searchFields = [](const ui::Node& root) {
    int fields = 0;
    std::function<void(const ui::Node&)> count = [&](const ui::Node& node) {
      if (node.primitive().role() == QLatin1String("textField")) ++fields;
      for (const auto& child : node.children()) count(*child);
    };
    count(root);
    return fields;
  };

  const auto* search = app.item(ToolbarIdentifier::searchButton);
  ASSERT_NE(search, nullptr);
  search->action()();
  app.clock.advance(0.09);
  EXPECT_EQ(sheet(), nullptr);
  app.clock.advance(0.02);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_NE(textNode(*sheet(), "Searching..."), nullptr);
  app.clock.advance(0.1);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_NE(textNode(*sheet(), "Searching..."), nullptr) << "still loading at 0.2 s";
  EXPECT_EQ(app.delegate.appState()->searchText.get(), "");
  app.clock.advance(0.1);
  ASSERT_NE(sheet(), nullptr);
  EXPECT_EQ(textNode(*sheet(), "Searching..."), nullptr);
  EXPECT_NE(textNode(*sheet(), "New Search"), nullptr);
  EXPECT_NE(textNode(*sheet(), "Close"), nullptr);
  EXPECT_EQ(searchFields(*sheet()), 1) << "the new search's field";

  // Its field has the keyboard focus: keys the window receives are typed into it.
  QCoreApplication::processEvents();
  QWindow* window = hosting.window()->windowHandle();
  ASSERT_NE(window, nullptr);
  for (const QChar c : QStringLiteral("walk"))
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent event(type, c.toUpper().unicode(), Qt::NoModifier, QString(c));
      QCoreApplication::sendEvent(window, &event);
    }
  hostingWidget(app);
  EXPECT_EQ(app.delegate.appState()->searchText.get(), "walk");
}

const ui::Node* enclosingScrollView(const ui::Node& node) {
  for (const ui::Node* up = node.parent(); up; up = up->parent())
    if (up->primitive().role() == QLatin1String("scrollView")) return up;
  return nullptr;
}

struct WindowOfIdiom {
  const char* idiom;
  QRect frame;
  friend void PrintTo(const WindowOfIdiom& window, std::ostream* out) { *out << window.idiom; }
};

class LaunchedHomeTab : public testing::TestWithParam<WindowOfIdiom> {};

// In a window of its idiom's usual size the Home tab's scrolling area takes
// the height its page has left, so the editor's card shows whole on the first
// screen and down to its buttons on the editing screen.
TEST_P(LaunchedHomeTab, ShowsTheEditorCardWholeInAWindowOfNormalSize) {
  storeName("Ada");
  foundation::ScopedSetting idiom("deviceIdiom", GetParam().idiom);
  LaunchedApp app;
  app.delegate.window()->setFrame(GetParam().frame);
  app.clock.advance(2.0);
  const ui::Node* editor = firstView<DetailView>(hostingWidget(app));
  ASSERT_NE(editor, nullptr);
  const ui::Node* scrolling = enclosingScrollView(*editor);
  ASSERT_NE(scrolling, nullptr);
  EXPECT_GE(editor->frame().height(), 390);
  EXPECT_TRUE(scrolling->frame().contains(editor->frame()))
      << "editor " << editor->frame().height() << " high in an area " << scrolling->frame().height() << " high";

  app.delegate.appState()->screenNumber = 2;
  app.clock.advance(1.0);
  const ui::Node* save = textNode(*firstView<DetailView>(hostingWidget(app)), "Save");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(scrolling->frame().contains(save->frame()))
      << "Save ends at " << save->frame().bottom() << ", the area at " << scrolling->frame().bottom();
}

INSTANTIATE_TEST_SUITE_P(Idioms, LaunchedHomeTab,
                         testing::Values(WindowOfIdiom{"mac", {0, 0, 1280, 800}},
                                         WindowOfIdiom{"pad", {0, 0, 1366, 1024}},
                                         WindowOfIdiom{"phone", {0, 0, 430, 932}}),
                         [](const auto& info) { return std::string(info.param.idiom); });

// A launched phone's window starts on the Today sidebar, which takes the
// window's whole width; the middle column is collapsed until the sidebar's
// title bar hides it.
TEST(LaunchedWindow, APhoneStartsOnTheTodaySidebarAcrossTheWindow) {
  storeName("Ada");
  foundation::ScopedSetting idiom("deviceIdiom", "phone");
  LaunchedApp app;
  app.clock.advance(1.0);
  ui::HostingWidget& hosting = hostingWidget(app);
  const ui::Node& root = hosting.runtime().window().root();
  const auto column = [&](const char* key) {
    return firstNode(root, [key](const ui::Node& node) { return node.key() == QLatin1String(key); });
  };
  ASSERT_NE(column("leftcolumn"), nullptr);
  EXPECT_EQ(column("leftcolumn")->frame().width(), root.frame().width());
  EXPECT_EQ(column("middlecolumn")->frame().width(), 0);

  const ui::Node* title = textNode(root, "Calendar");
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(hosting.runtime().tap(title->frame().center()));
  hostingWidget(app);
  EXPECT_EQ(column("leftcolumn"), nullptr);
  EXPECT_EQ(column("middlecolumn")->frame().width(), root.frame().width());
}

// The grouped background at 60 % over white.
void expectGroupedTint(const QImage& image, QPointF point, const char* where) {
  const QColor pixel = image.pixelColor(point.toPoint());
  const int expected[] = {247, 247, 250};
  const int found[] = {pixel.red(), pixel.green(), pixel.blue()};
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(found[channel], expected[channel], 1) << where << ": " << pixel.name().toStdString();
}

TEST(LaunchedWindow, TheSideColumnAndTheCardsShowTheGroupedTint) {
  storeName("Ada");
  LaunchedApp app;
  app.delegate.window()->setFrame({0, 0, 1280, 800});
  app.clock.advance(2.0);
  ui::HostingWidget& hosting = hostingWidget(app);
  const QImage image = hosting.renderToImage();
  const ui::Node& root = hosting.runtime().window().root();

  // Beside the left column's title; on the Journals page, beside the header
  // of the Journals card.
  const ui::Node* title = textNode(root, "Calendar");
  ASSERT_NE(title, nullptr);
  expectGroupedTint(image, {title->frame().right() + 20, title->frame().center().y()}, "left column");

  app.delegate.tabManager()->selectedTab = 1;
  app.clock.advance(1.0);
  hostingWidget(app);
  const QImage journals = hosting.renderToImage();
  const ui::Node* header = textNode(root, "Journals");
  ASSERT_NE(header, nullptr);
  expectGroupedTint(journals, {header->frame().right() + 30, header->frame().center().y()}, "Journals card");
}

QStringList sidebarCardTitles(ui::HostingWidget& hosting) {
  QStringList titles;
  const ui::Node* sidebar = firstView<SidebarToday>(hosting);
  if (!sidebar) return titles;
  std::function<void(const ui::Node&)> collect = [&](const ui::Node& node) {
    if (node.primitive().type() == typeid(EntryView)) {
      const auto& card = static_cast<const ui::detail::ViewPrimitive<EntryView>&>(node.primitive()).view();
      titles << card.state.entry.get().eventName;
    }
    for (const auto& child : node.children()) collect(*child);
  };
  collect(*sidebar);
  return titles;
}

struct LaunchAccess {
  const char* idiom;
  bool refused;
  friend void PrintTo(const LaunchAccess& launch, std::ostream* out) {
    *out << launch.idiom << (launch.refused ? ", refused" : ", granted");
  }
};

class LaunchedSidebar : public testing::TestWithParam<LaunchAccess> {
protected:
  ~LaunchedSidebar() override { eventkit::EventStore::clearInjectedAuthorizationStatuses(); }
};

// At launch the Today sidebar asks for the calendars and today's entries in
// the turns after the window's first pass: with access granted it finds it,
// logs no refusal and shows today's cards before its next step; with access
// refused it logs the refusal and shows no card of the calendars.
TEST_P(LaunchedSidebar, LogsARefusedCalendarFetchOnlyWhenAccessIsRefused) {
  const QString refusal = "Failed to fetch calendars: Calendar access not granted.";
  storeName("Ada");
  foundation::ScopedSetting idiom("deviceIdiom", GetParam().idiom);
  writeEvent("launch-walk", "20260101T060000Z", "20260101T063000Z", "Walk");
  writeEvent("launch-earlier", "20251230T120000Z", "20251230T123000Z", "Two days before");
  using eventkit::AuthorizationStatus;
  if (GetParam().refused)
    eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event, AuthorizationStatus::denied);
  foundation::LogCapture log;
  LaunchedApp app;
  ui::HostingWidget& hosting = hostingWidget(app);
  const auto expectLaunched = [&](const char* when) {
    hostingWidget(app);
    const QStringList titles = sidebarCardTitles(hosting);
    EXPECT_EQ(log.contains(refusal), GetParam().refused) << when;
    if (GetParam().refused)
      EXPECT_FALSE(titles.contains("Walk")) << when;
    else
      EXPECT_EQ(titles, QStringList{"Walk"}) << when;
  };
  app.clock.runUntilIdle();
  expectLaunched("before the sidebar's 0.1 s step");
  app.clock.advance(1.0);
  expectLaunched("after a second");
}

INSTANTIATE_TEST_SUITE_P(Idioms, LaunchedSidebar,
                         testing::Values(LaunchAccess{"mac", false}, LaunchAccess{"mac", true},
                                         LaunchAccess{"pad", false}, LaunchAccess{"pad", true},
                                         LaunchAccess{"phone", false}, LaunchAccess{"phone", true}),
                         [](const auto& info) {
                           const char* access = info.param.refused ? "Refused" : "Granted";
                           return std::string(info.param.idiom) + access;
                         });

} // namespace
