#include "textinput/CatalystSearchBar.h"
#include "textinput/SearchBarContainerView.h"
#include "textinput/SearchBars.h"
#include "textinput/UIKitSearchBarWrapper.h"

#include "app/AppDelegate.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "ui/TestHost.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace uikit;

TEST(SearchBarContainerViewTest, HoldsOneSearchBarThatFillsItAndFollowsItsSize) {
  SearchBarContainerView container(QRectF(10, 20, 320, 44));
  ASSERT_EQ(container.subviews().size(), 1u);
  EXPECT_EQ(container.subviews().front(), container.searchBar);
  EXPECT_EQ(container.searchBar->placeholder(), "Search Orvels...");
  EXPECT_EQ(container.searchBar->autoresizingMask(), 18u);
  EXPECT_EQ(container.searchBar->frame(), container.bounds());

  container.setFrame(QRectF(0, 0, 500, 60));
  EXPECT_EQ(container.searchBar->frame(), QRectF(0, 0, 500, 60));
}

TEST(CatalystSearchBarTest, StartsWithThePlaceholderSizedToFit) {
  CatalystSearchBar bar;
  EXPECT_EQ(bar.placeholder(), "Search Orvels...");
  EXPECT_EQ(bar.frame().topLeft(), QPointF(0, 0));
  EXPECT_EQ(bar.frame().size(), bar.sizeThatFits({}));
  EXPECT_GT(bar.frame().height(), 0);
}

namespace {
struct SearchingController : UIViewController, UISearchBarDelegate {
  SearchingController() : UIViewController(std::make_unique<QWidget>()) {}
};
} // namespace

TEST(AddSearchBarToNavigationBarTest, TheTitleViewIsASearchBarWhoseDelegateIsAControllerThatTakesIt) {
  SearchingController searching;
  UIViewController plain(std::make_unique<QWidget>());
  const std::vector<std::pair<UIViewController*, UISearchBarDelegate*>> cases = {{&searching, &searching},
                                                                                  {&plain, nullptr}};
  for (const auto& [controller, delegate] : cases) {
    addSearchBarToNavigationBar(*controller);
    auto* bar = dynamic_cast<UISearchBar*>(controller->navigationItem().titleView().get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->placeholder(), "Search Orvels...");
    EXPECT_GT(bar->frame().height(), 0);
    EXPECT_EQ(bar->delegate(), delegate);
  }
}

TEST(UIKitSearchBarWrapperTest, HostsTheSearchBarItHolds) {
  foundation::ManualClock clock;
  auto bar = std::make_shared<UISearchBar>();
  bar->setPlaceholder("Kept");
  ui::TestHost host(UIKitSearchBarWrapper{bar});
  auto* widget = dynamic_cast<UIViewHost*>(ui::hostedWidget(*host.role("hosted")));
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(widget->view(), bar.get());
  EXPECT_EQ(bar->placeholder(), "Kept");
}

TEST(AppDelegateSearchBarTest, LogsEachChangeOfTheSearchTextMasked) {
  AppDelegate delegate;
  UISearchBar bar(QRectF(0, 0, 300, 40));
  bar.setDelegate(&delegate);
  foundation::LogCapture log;
  QTest::keyClicks(bar.searchTextField().qLineEdit(), "my");
  EXPECT_EQ(log.lines(), QStringList({"Search text: <private: 1 chars>", "Search text: <private: 2 chars>"}));
}
