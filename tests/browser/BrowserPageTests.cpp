// The panel and the scaled page view with the real engine on local pages:
// the address both ways, the zoom after every page, the phone fallback.

#include "PanelFixture.h"

#include "browser/CustomWKWebView.h"
#include "browser/WebViewLargePopover.h"

#include "ui/HostingWidget.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

class PageTest : public PanelFixture {
protected:
  PageTest() {
    server.serve("/a", "<!DOCTYPE html><html><body style='min-height:600px'><p>Page A</p>"
                       "<a id='next' href='/b'>Next</a></body></html>");
    server.serve("/b", "<!DOCTYPE html><html><body style='min-height:600px'><p>Page B</p></body></html>");
    server.serve("/short",
                 "<!DOCTYPE html><html><body style='margin:0;height:250px'><p>Short</p></body></html>");
  }
  QString transform(webkit::WKWebView& view) {
    return evaluate(view, "document.documentElement.style.transform").toString();
  }
};

TEST_F(PageTest, AFollowedLinkUpdatesTheAddressAndTakesTheZoom) {
  webkit::WKWebView* view = openPage("/a");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(logged("Validation succeeded — page is non-blank or has enough content."));
  EXPECT_EQ(transform(*view), "scale(1)") << "every page takes the zoom, 1.0 too";
  for (int i = 0; i < 3; ++i) host->tap(host->symbol("plus.circle.fill"));
  ASSERT_TRUE(clock.runUntil([&] { return transform(*view) == "scale(1.3)"; }, 30));

  evaluate(*view, "document.getElementById('next').click()");
  ASSERT_TRUE(clock.runUntil([&] { return editor->currentURL.get() == server.url("/b").toString(); }, 30));
  ASSERT_TRUE(clock.runUntil([&] { return transform(*view) == "scale(1.3)"; }, 30));
  EXPECT_EQ(evaluate(*view, "document.documentElement.style.width").toString().left(5), "76.92");
  EXPECT_EQ(panel().inputURL.get(), server.url("/b").toString());
}

TEST_F(PageTest, ResetAtOneStillInjectsAndChecks) {
  webkit::WKWebView* view = openPage("/a");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(logged("Validation succeeded — page is non-blank or has enough content."));
  log.clear();
  host->tap(host->symbol("arrow.down.left.and.arrow.up.right.circle.fill"));
  EXPECT_TRUE(logged("Validation succeeded — page is non-blank or has enough content."));
  EXPECT_EQ(log.lines().mid(0, 2),
            (QStringList{"Applying zoom with scale: 1.0", "Zoom applied successfully."}));
}

TEST_F(PageTest, ABlankPageIsAskedForAgainAsAPhoneAndThenBackAtOneStops) {
  webkit::WKWebView* view = openPage("/short");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(clock.runUntil([&] { return server.requestsFor("/short").size() == 2; }, 30));
  EXPECT_EQ(server.requestsFor("/short").front().header("User-Agent"),
            CustomWKWebView::desktopUserAgent.toUtf8());
  EXPECT_EQ(server.requestsFor("/short").back().header("User-Agent"), phoneUserAgent.toUtf8());
  EXPECT_TRUE(log.contains("Switched to mobile user agent. Reloading page..."));
  ASSERT_TRUE(logged("Already mobile + 1.0 zoom. Stopping further attempts."));

  log.clear();
  panel().zoomScale.set(1.5);
  panel().applyZoom();
  ASSERT_TRUE(logged("Already mobile + 1.0 zoom. Stopping further attempts."));
  EXPECT_EQ(panel().zoomScale.get(), 1.0);
  EXPECT_EQ(log.lines().filter("Applying zoom with scale: 1.0").size(), 2);
  EXPECT_EQ(server.requestsFor("/short").size(), 2u) << "the phone agent is taken once";
  EXPECT_EQ(transform(*view), "scale(1)");
}

// A page whose root element refuses to be styled: the zoom script throws, its
// error is logged and no page check follows.
TEST_F(PageTest, AZoomScriptThatThrowsIsLoggedAndEndsTheSequence) {
  server.serve("/locked", "<!DOCTYPE html><html><body style='min-height:600px'><p>Locked</p><script>"
                          "Object.defineProperty(document.documentElement, 'style', "
                          "{get() { throw new Error('no style'); }});</script></body></html>");
  webkit::WKWebView* view = openPage("/locked");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(logged("Zoom script error: A JavaScript exception occurred"));
  clock.runUntilIdle();
  EXPECT_TRUE(log.lines().filter("Validation").isEmpty()) << log.lines().join('\n').toStdString();
  EXPECT_EQ(server.requestsFor("/locked").size(), 1u);
}

TEST_F(PageTest, AChangeOfAddressWithinThePageSurvivesARedraw) {
  webkit::WKWebView* view = openPage("/a");
  ASSERT_NE(view, nullptr);
  evaluate(*view, "history.pushState({}, '', '/pushed'); 'pushed'");
  ASSERT_TRUE(
      clock.runUntil([&] { return editor->currentURL.get() == server.url("/pushed").toString(); }, 30));
  host->tap("Saved"); // a redraw of the panel
  clock.runUntilIdle();
  EXPECT_EQ(view->url(), server.url("/pushed"));
  EXPECT_TRUE(server.requestsFor("/pushed").empty());
  EXPECT_EQ(server.requestsFor("/a").size(), 1u);
}

TEST_F(PageTest, ABookmarkOfTheShownPageLoadsNothingAndAnotherLoadsIt) {
  BookmarkStore::shared().save(
      {{"shown", server.url("/a").toString()}, {"other", server.url("/b").toString()}});
  editor->currentURL.set(server.url("/a").toString());
  mount(ui::Idiom::mac, true);
  expand();
  webkit::WKWebView* view = pageView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(clock.runUntil([&] { return !view->isLoading() && view->url() == server.url("/a"); }, 30));
  host->tap("shown");
  clock.runUntilIdle();
  EXPECT_EQ(server.requestsFor("/a").size(), 1u);
  host->tap("other");
  EXPECT_TRUE(clock.runUntil([&] { return !view->isLoading() && view->url() == server.url("/b"); }, 30));
}

TEST_F(PageTest, TheLargePopoverScalesItsPageByItsBoundZoom) {
  struct Popover {
    QUrl url;
    ui::State<double> zoom{1.0};
    ui::State<QPointer<webkit::WKWebView>> webView{};
    ui::Element body() const {
      auto zoom = this->zoom;
      return ui::VStack({ui::Button("Zoom", [zoom] { zoom.set(1.5); }),
                         ui::Element(WebViewLargePopover{url, webView.binding(), zoom.binding()})
                             .frame(ui::FixedFrame{.height = 400})});
    }
  };
  host = std::make_unique<ui::TestHost>(ui::Element(Popover{server.url("/a")}));
  auto* view = static_cast<webkit::WKWebView*>(ui::hostedWidget(*host->role("webView")));
  ASSERT_TRUE(clock.runUntil([&] { return !view->isLoading() && view->url() == server.url("/a"); }, 30));
  EXPECT_TRUE(view->customUserAgent().isEmpty()) << "the engine's own agent";
  EXPECT_EQ(host->view<Popover>()->webView.get(), view);
  host->tap("Zoom");
  ASSERT_TRUE(logged("Zoom applied successfully: 1.5"));
  EXPECT_EQ(transform(*view), "scale(1.5)");
  EXPECT_EQ(server.requestsFor("/a").size(), 1u);
}

// A page that cannot be opened says why above the page area: an address
// typed without a scheme is opened with "https://", which a plain HTTP
// server cannot answer, and a refused connection; the next page that loads
// takes the notice away.
TEST_F(PageTest, AnAddressThatCannotBeOpenedSaysWhyUntilAPageLoads) {
  ASSERT_NE(openPage("/a"), nullptr);
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const QString refused = QString("http://127.0.0.1:%1/gone").arg(closed.serverPort());
  closed.close();
  // A plain HTTP server answers a TLS greeting as a bad request.
  QTcpServer plain;
  ASSERT_TRUE(plain.listen(QHostAddress::LocalHost));
  QObject::connect(&plain, &QTcpServer::newConnection, [&plain] {
    while (QTcpSocket* socket = plain.nextPendingConnection()) {
      socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
    }
  });
  const QString withoutScheme = QString("127.0.0.1:%1/b").arg(plain.serverPort());
  const auto submit = [&](const QString& typed) {
    ui::Node* field = host->role("textField");
    host->setHostedValue(field, [&](QWidget* widget) { static_cast<QLineEdit*>(widget)->setText(typed); });
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(ui::hostedWidget(*field), &enter);
    host->settle();
  };
  const auto shows = [&](const QString& notice) {
    return clock.runUntil(
        [&] {
          host->settle();
          return host->textContaining(notice) != nullptr;
        },
        30);
  };
  submit(withoutScheme);
  EXPECT_EQ(editor->currentURL.get(), "https://" + withoutScheme);
  EXPECT_TRUE(shows("https://" + withoutScheme + " could not be opened: ")) << host->texts().join(" | ").toStdString();
  submit(refused);
  EXPECT_TRUE(shows(refused + " could not be opened: connection refused")) << host->texts().join(" | ").toStdString();

  submit(server.url("/b").toString());
  EXPECT_TRUE(clock.runUntil(
      [&] {
        host->settle();
        webkit::WKWebView* view = pageView();
        return !view->isLoading() && view->url() == server.url("/b") &&
               host->textContaining("could not be opened") == nullptr;
      },
      30));
}

// <build>/tests/browser/browser-panel.png: the expanded panel on a local page
// with the bookmark bar, the page drawn in.
TEST_F(PageTest, TheScreenshotShowsThePanelWithItsPageAndBar) {
  BookmarkStore::shared().save(
      {{"example", "https://www.example.com/"}, {"local", server.url("/a").toString()}});
  editor->currentURL.set(server.url("/a").toString());
  BrowserView expanded = panelView(true);
  expanded.showBrowser = ui::State<bool>(true);
  ui::HostingWidget widget{ui::Element(expanded)};
  widget.resize(900, 1000);
  widget.show();
  clock.runUntilIdle();
  widget.runtime().update();
  struct Queries : ui::TestQueries {
    explicit Queries(const ui::Runtime& runtime) : TestQueries(runtime, Scope::shown) {}
  };
  ui::Node* page = Queries(widget.runtime()).role("webView");
  ASSERT_NE(page, nullptr);
  auto* view = static_cast<webkit::WKWebView*>(ui::hostedWidget(*page));
  ASSERT_TRUE(clock.runUntil([&] { return !view->isLoading() && view->url() == server.url("/a"); }, 30));
  const QVariant size =
      evaluate(*view, "[window.innerWidth, document.body.clientWidth, document.body.clientHeight].join(' ')");
  ASSERT_TRUE(logged("Validation succeeded — page is non-blank or has enough content."))
      << size.toString().toStdString();
  // The engine draws the loaded page in a frame of its own.
  clock.runUntil([] { return false; }, 1);
  widget.runtime().update();
  const QImage image = widget.renderToImage(1);
  const QString path = QStringLiteral(BROWSER_TEST_OUTPUT_DIR) + "/browser-panel.png";
  ASSERT_TRUE(image.save(path));
  // The page's white and its black text are in the picture.
  const QRect area = view->geometry();
  int dark = 0;
  for (int y = area.top(); y < area.top() + 80; ++y)
    for (int x = area.left(); x < area.left() + 200; ++x)
      if (qGray(image.pixel(x, y)) < 60) ++dark;
  EXPECT_GT(dark, 20);
}

} // namespace
