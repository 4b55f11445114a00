#include "browser/CustomWKWebView.h"
#include "browser/WebViewHelp.h"
#include "browser/WebViewMini.h"
#include "browser/ZoomFactorText.h"

#include "LocalHttpServer.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

struct Panel : ui::ObservableObject {
  ui::Published<QPointer<webkit::WKWebView>> webView;
};

class WebViewMiniTest : public testing::Test {
protected:
  WebViewMiniTest() {
    server.serve("/page",
                 "<!DOCTYPE html><html><head><title>Mini</title></head><body><p>Page</p></body></html>");
    server.serve("/elsewhere", "<!DOCTYPE html><html><body>Elsewhere</body></html>");
  }
  QString evaluate(webkit::WKWebView& view, const QString& script) {
    std::optional<QString> value;
    view.evaluateJavaScript(script, [&](const foundation::Result<QVariant>& result) {
      value = result.ok() ? result.value().toString() : QStringLiteral("error");
    });
    clock.runUntil([&] { return value.has_value(); }, 30);
    return value.value_or("no answer");
  }

  foundation::ManualClock clock;
  testsupport::LocalHttpServer server;
  std::shared_ptr<Panel> panel = std::make_shared<Panel>();
};

TEST_F(WebViewMiniTest, LoadsThePageAsADesktopBrowserAndHandsItsViewOver) {
  ui::TestHost host(WebViewMini{server.url("/page"), ui::bind(panel, &Panel::webView)});
  ASSERT_NE(host.role("webView"), nullptr);
  auto* created = dynamic_cast<CustomWKWebView*>(ui::hostedWidget(*host.role("webView")));
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(panel->webView.get().data(), created);
  EXPECT_EQ(created->customUserAgent(), CustomWKWebView::desktopUserAgent);

  ASSERT_TRUE(
      clock.runUntil([&] { return server.requestsFor("/page").size() == 1 && !created->isLoading(); }, 30));
  EXPECT_EQ(evaluate(*created, "document.title"), "Mini");
  EXPECT_EQ(server.requestsFor("/page").front().header("User-Agent"),
            CustomWKWebView::desktopUserAgent.toUtf8());
}

// Both page views hold their page: a redraw finds the view elsewhere and
// loads the fixed address again.
TEST_F(WebViewMiniTest, ARedrawOnAnotherAddressLoadsTheFixedPageAgain) {
  struct Parent {
    QUrl url;
    std::shared_ptr<Panel> panel;
    bool help;
    ui::State<int> redraws{0};
    ui::Element body() const {
      auto redraws = this->redraws;
      ui::Element page = help ? ui::Element(WebViewHelp{url})
                              : ui::Element(WebViewMini{url, ui::bind(panel, &Panel::webView)});
      return ui::VStack(
          {page.frame(ui::FixedFrame{.height = 300}),
           ui::Button("Redraw " + QString::number(*redraws), [redraws] { redraws.set(*redraws + 1); })});
    }
  };
  for (bool help : {false, true}) {
    testsupport::LocalHttpServer pages;
    pages.serve("/page", "<!DOCTYPE html><html><body>Page</body></html>");
    pages.serve("/elsewhere", "<!DOCTYPE html><html><body>Elsewhere</body></html>");
    ui::TestHost host(Parent{pages.url("/page"), panel, help});
    host.settle();
    auto* view = static_cast<webkit::WKWebView*>(ui::hostedWidget(*host.role("webView")));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(dynamic_cast<CustomWKWebView*>(view), nullptr);
    ASSERT_TRUE(clock.runUntil([&] { return !view->isLoading() && view->url() == pages.url("/page"); }, 30));
    EXPECT_EQ(pages.requestsFor("/page").front().header("User-Agent"),
              CustomWKWebView::desktopUserAgent.toUtf8());
    view->load(webkit::URLRequest(pages.url("/elsewhere")));
    ASSERT_TRUE(
        clock.runUntil([&] { return !view->isLoading() && view->url() == pages.url("/elsewhere"); }, 30));
    host.tap("Redraw 0");
    ASSERT_TRUE(clock.runUntil([&] { return pages.requestsFor("/page").size() == 2; }, 30)) << help;
  }
}

// A help page's window.close() closes the sheet that shows it; the same
// page on the screen itself stays.
TEST_F(WebViewMiniTest, APagesCloseEndsItsSheetAndOnTheScreenNothing) {
  struct Screen {
    QUrl url;
    bool inSheet;
    ui::State<bool> showing{false};
    ui::Element body() const {
      auto showing = this->showing;
      ui::Element page = inSheet ? ui::Element(ui::Text("Screen")) : ui::Element(WebViewHelp{url});
      return ui::VStack({page.frame(ui::FixedFrame{.height = 300}),
                         ui::Button("Help", [showing] { showing.set(true); })})
          .sheet(showing.binding(),
                 [url = url] { return ui::Element(WebViewHelp{url}).frame(ui::FixedFrame{.height = 300}); });
    }
  };
  for (bool inSheet : {true, false}) {
    ui::TestHost host(Screen{server.url("/page"), inSheet});
    if (inSheet) host.tap("Help");
    ASSERT_EQ(host.presentations().size(), inSheet ? 1u : 0u);
    auto* view = static_cast<webkit::WKWebView*>(ui::hostedWidget(*host.role("webView")));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(clock.runUntil([&] { return !view->isLoading() && view->url() == server.url("/page"); }, 30));
    evaluate(*view, "window.close(); 'closed'");
    clock.runUntil([&] { return host.presentations().empty(); }, inSheet ? 30 : 2);
    host.settle();
    EXPECT_TRUE(host.presentations().empty()) << inSheet;
    if (!inSheet) {
      ASSERT_NE(host.role("webView"), nullptr);
      EXPECT_EQ(view->url(), server.url("/page"));
    }
  }
}

TEST(ZoomFactorText, ShortestDecimalWithAFraction) {
  struct Case {
    double scale;
    const char* text;
  };
  for (const Case& c :
       {Case{1.0, "1.0"}, Case{1.25, "1.25"}, Case{2, "2.0"}, Case{0.1, "0.1"}, Case{0.7, "0.7"}})
    EXPECT_EQ(zoomFactorText(c.scale), c.text);
}

TEST(CustomWKWebView, AFinishedPageReportsItsAddressZoomAndHistoryInOrder) {
  foundation::ManualClock clock;
  testsupport::LocalHttpServer server;
  server.serve("/a", "<!DOCTYPE html><html><body>A</body></html>");
  CustomWKWebView view;
  QStringList calls;
  view.onURLChange = [&](const QString& address) { calls << "url " + address; };
  view.applyZoom = [&] { calls << "zoom"; };
  view.onCanGoBackChange = [&](bool back) { calls << QString("back %1").arg(back); };
  view.onCanGoForwardChange = [&](bool forward) { calls << QString("forward %1").arg(forward); };
  view.load(webkit::URLRequest(server.url("/a")));
  ASSERT_TRUE(clock.runUntil([&] { return calls.size() == 4; }, 30));
  EXPECT_EQ(calls, (QStringList{"url " + server.url("/a").toString(), "zoom", "back 0", "forward 0"}));
}

class CustomWKWebViewTest : public testing::Test {
protected:
  CustomWKWebViewTest() {
    server.serve("/a", "<!DOCTYPE html><html><body>A</body></html>");
    server.serve("/b", "<!DOCTYPE html><html><body>B</body></html>");
  }
  bool shows(const QByteArray& path) {
    return clock.runUntil([&] { return view.url() == server.url(path) && !view.isLoading(); }, 30);
  }
  void closeWindow() {
    std::optional<bool> ran;
    view.evaluateJavaScript("window.close()",
                            [&](const foundation::Result<QVariant>& result) { ran = result.ok(); });
    clock.runUntil([&] { return ran.has_value(); }, 30);
  }

  foundation::ManualClock clock;
  testsupport::LocalHttpServer server;
  CustomWKWebView view;
};

TEST_F(CustomWKWebViewTest, ThePagesCloseDismissesThePresentation) {
  int dismissals = 0;
  view.dismiss = ui::DismissAction{[&] { ++dismissals; }};
  view.load(webkit::URLRequest(server.url("/a")));
  ASSERT_TRUE(shows("/a"));
  closeWindow();
  ASSERT_TRUE(clock.runUntil([&] { return dismissals == 1; }, 30));
}

TEST_F(CustomWKWebViewTest, OutsideAPresentationACloseLeavesThePage) {
  view.load(webkit::URLRequest(server.url("/a")));
  ASSERT_TRUE(shows("/a"));
  closeWindow();
  clock.runUntilIdle();
  EXPECT_EQ(view.url(), server.url("/a"));
}

TEST_F(CustomWKWebViewTest, TheMousesBackButtonGoesBack) {
  view.resize(300, 200);
  view.show();
  view.load(webkit::URLRequest(server.url("/a")));
  ASSERT_TRUE(shows("/a"));
  view.load(webkit::URLRequest(server.url("/b")));
  ASSERT_TRUE(shows("/b"));
  QTest::mouseClick(view.qWebEngineView()->focusProxy(), Qt::BackButton);
  EXPECT_TRUE(shows("/a"));
}

} // namespace
