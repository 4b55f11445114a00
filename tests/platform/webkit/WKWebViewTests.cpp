/*
 * Exercises the web view against a local HTTP server and checks what its navigation and UI
 * delegates report. A test serves pages by path, loads them through the view and runs the manual
 * clock until the recorder has seen the expected callback. Scripts evaluated in the page are both
 * a subject of the tests and a way to set off navigation. Loads and script answers arrive later,
 * so each action is followed by a wait before its effect is checked. The last test runs the view
 * without its engine module.
 */
#include "LocalHttpServer.h"
#include "URLRecorder.h"

#include "webkit/WKWebView.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Modules.h"

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <gtest/gtest.h>

using namespace webkit;
using foundation::Error;
using foundation::Result;
using testsupport::HttpAnswer;
using testsupport::URLRecorder;

namespace {

const QString desktopAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 12_6) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/112.0.0.0 Safari/537.36";
const QString phoneAgent =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 15_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, "
    "like Gecko) Version/15.0 Mobile/15E148 Safari/604.1";

// Takes both delegate roles and only counts or stores. The totals grow over a whole test, so tests
// compare with an earlier count or clear a list between steps.
class Recorder : public WKNavigationDelegate, public WKUIDelegate {
public:
  int finished = 0;
  QList<Error> failures;
  int closeRequests = 0;
  int faviconChanges = 0;
  QList<QUrl> addresses; // the view's address at each reported change

  void didFinish(WKWebView&) override { ++finished; }
  // A view without an address is recorded as an empty QUrl, so the change itself still counts.
  void didChangeURL(WKWebView& view) override { addresses << view.url().value_or(QUrl()); }
  void didFail(WKWebView&, const Error& error) override { failures << error; }
  void didChangeFavicon(WKWebView&) override { ++faviconChanges; }
  void webViewDidClose(WKWebView&) override { ++closeRequests; }
};

class WKWebViewTest : public testing::Test {
protected:
  WKWebViewTest() {
    // Both delegates are in place before any load, so no callback of the first page is missed.
    view.setNavigationDelegate(&recorder);
    view.setUIDelegate(&recorder);
    view.resize(400, 300);
    view.show();
    server.serve("/page", "<html><head><title>Hello</title><link rel=\"icon\" href=\"/icon.svg\"></head>"
                          "<body><p>Page</p></body></html>");
    server.serve("/icon.svg",
                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                 "<rect width=\"16\" height=\"16\" fill=\"red\"/></svg>",
                 "image/svg+xml");
  }

  bool waitFor(const std::function<bool()>& done) { return clock.runUntil(done, 30); }

  // Loads `path` from the server and waits for the page to finish.
  bool loadPage(const QByteArray& path) {
    // Remembered first because the counter runs over the whole test: on a second load, waiting for
    // a count of one would succeed at once.
    const int before = recorder.finished;
    view.load(URLRequest(server.url(path)));
    return waitFor([&] { return recorder.finished > before; });
  }

  Result<QVariant> evaluate(const QString& script) {
    std::optional<Result<QVariant>> result;
    view.evaluateJavaScript(script, [&](const Result<QVariant>& value) { result = value; });
    waitFor([&] { return result.has_value(); });
    // A script that gives no answer in time becomes an error result, so callers need no timeout
    // check of their own.
    return result.value_or(Error{"test", 0, "no answer"});
  }

  // The view is declared last and so destroyed first, while the recorder, server and clock it
  // works with still exist.
  foundation::ManualClock clock;
  testsupport::LocalHttpServer server;
  Recorder recorder;
  WKWebView view;
};

} // namespace

TEST_F(WKWebViewTest, LoadsAPageWithItsZoomAndFavicon) {
  view.setPageZoom(1.5);
  ASSERT_TRUE(loadPage("/page"));
  EXPECT_EQ(view.url(), server.url("/page"));
  EXPECT_FALSE(view.isLoading());
  EXPECT_TRUE(recorder.failures.isEmpty());
  EXPECT_DOUBLE_EQ(view.pageZoom(), 1.5);
  // The page sees the zoom as part of its pixel ratio: on a display with a scale of 1 that is 1 *
  // 1.5 = 1.5.
  EXPECT_EQ(evaluate("window.devicePixelRatio").value().toDouble(), 1.5);
  // The icon is a request of its own and may arrive after the page has finished, hence the
  // separate wait.
  ASSERT_TRUE(waitFor([&] { return !view.favicon().isNull(); }));
  EXPECT_GE(recorder.faviconChanges, 1);
}

TEST_F(WKWebViewTest, ScriptResultsTellErrorsFalseAndValuesApart) {
  // A policy that forbids the page's own scripts and eval must not stop ours.
  server.serve("/strict", "<html><head><title>Hello</title><meta http-equiv=\"Content-Security-Policy\" "
                          "content=\"script-src 'none'\"></head><body><p>Page</p></body></html>");
  ASSERT_TRUE(loadPage("/strict"));
  struct Case {
    QString script;
    QVariant expected;
  };
  // A script that returns false has succeeded, and so has one without a value, which gives an
  // invalid QVariant. The order counts: the last entry reads the variable declared by the one
  // before it, in the same page.
  const Case values[] = {
      {"document.title", QString("Hello")},
      {"(function() {\n    return false;\n})();", false},
      {"1 + 1", 2},
      {"var declared = 5;", QVariant()},
      {"declared", 5}, // a declaration lands in the page's global scope
  };
  for (const Case& item : values) {
    const Result<QVariant> result = evaluate(item.script);
    ASSERT_TRUE(result.ok()) << item.script.toStdString();
    EXPECT_EQ(result.value(), item.expected) << item.script.toStdString();
  }
  // An explicit throw, an unknown name and a source that does not parse must all give the same
  // error.
  for (const QString script :
       {"throw new Error('broken')", "undefinedFunction()", "(function() { return ; "}) {
    const Result<QVariant> result = evaluate(script);
    ASSERT_FALSE(result.ok()) << script.toStdString();
    EXPECT_EQ(result.error().domain, WKErrorDomain);
    EXPECT_EQ(result.error().code, WKErrorJavaScriptExceptionOccurred);
  }
}

TEST_F(WKWebViewTest, UserAgentSwitchReachesTheServer) {
  server.serve("/agent", "<html><body>agent</body></html>");
  view.setCustomUserAgent(desktopAgent);
  ASSERT_TRUE(loadPage("/agent"));
  view.setCustomUserAgent(phoneAgent);
  EXPECT_EQ(view.url(), server.url("/agent")); // the page stays until the next load
  ASSERT_TRUE(loadPage("/agent"));

  const auto requests = server.requestsFor("/agent");
  // Two loads, two requests: setting another agent does not fetch the page again by itself.
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].header("User-Agent"), desktopAgent.toUtf8());
  EXPECT_EQ(requests[1].header("User-Agent"), phoneAgent.toUtf8());
  EXPECT_EQ(evaluate("navigator.userAgent").value().toString(), phoneAgent);
}

TEST_F(WKWebViewTest, LoadThatIsNeverAnsweredTimesOut) {
  server.hang("/slow");
  view.load(URLRequest(server.url("/slow"), 5));
  // The request has to reach the server first, so that what times out is an unanswered load and
  // not one that never started.
  ASSERT_TRUE(waitFor([&] { return !server.requestsFor("/slow").isEmpty(); }));
  // The limit is 5, so nothing may fail after 4; the next advance makes 4 + 1 = 5 and reaches it.
  clock.advance(4);
  EXPECT_TRUE(recorder.failures.isEmpty());
  clock.advance(1);
  ASSERT_TRUE(waitFor([&] { return !recorder.failures.isEmpty(); }));
  EXPECT_EQ(recorder.failures.front().domain, NSURLErrorDomain);
  EXPECT_EQ(recorder.failures.front().code, NSURLErrorTimedOut);
  EXPECT_FALSE(view.isLoading());
  EXPECT_EQ(recorder.finished, 0);
}

TEST_F(WKWebViewTest, OnlyWebAddressesAreLoaded) {
  for (const char* address :
       {"file:///etc/hostname", "data:text/html,<p>hi</p>", "javascript:alert(1)", "ftp://127.0.0.1/"}) {
    recorder.failures.clear();
    view.load(URLRequest(QUrl(address)));
    clock.runUntilIdle();
    // The list is cleared for each address, so this asks for exactly one failure per refused load.
    ASSERT_EQ(recorder.failures.size(), 1) << address;
    EXPECT_EQ(recorder.failures.front().code, NSURLErrorUnsupportedURL) << address;
  }
  EXPECT_FALSE(view.url().has_value());
}

TEST_F(WKWebViewTest, LinkToAnotherSchemeIsNotHandedToTheDesktop) {
  URLRecorder desktop;
  // Takes over mailto within this process: a link that was handed on would land in the recorder
  // instead of starting a mail program.
  QDesktopServices::setUrlHandler("mailto", &desktop, "handle");
  // The engine would hand any scheme to the desktop; the view must still refuse it.
  view.qWebEngineView()->page()->settings()->setUnknownUrlSchemePolicy(
      QWebEngineSettings::AllowAllUnknownUrlSchemes);
  server.serve("/mail",
               "<html><body><a id=\"mail\" href=\"mailto:someone@example.org\">mail</a></body></html>");
  ASSERT_TRUE(loadPage("/mail"));
  evaluate("document.getElementById('mail').click()");
  // Either outcome ends the wait, so a link handed to the desktop fails at the check below rather
  // than by timeout.
  ASSERT_TRUE(waitFor([&] { return !recorder.failures.isEmpty() || !desktop.opened.isEmpty(); }));
  QDesktopServices::unsetUrlHandler("mailto");
  EXPECT_TRUE(desktop.opened.isEmpty());
  EXPECT_EQ(view.url(), server.url("/mail"));
}

TEST_F(WKWebViewTest, NewWindowLoadsInPlaceAndHistoryGoesBack) {
  // Lets a script open a window without a user's click, which the call below does not have.
  view.qWebEngineView()->page()->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
  server.serve("/opener", "<html><body>opener</body></html>");
  ASSERT_TRUE(loadPage("/opener"));
  const int finishedBefore = recorder.finished;
  evaluate("window.open('/page', '_blank')");
  ASSERT_TRUE(waitFor([&] { return recorder.finished > finishedBefore; }));
  EXPECT_EQ(view.url(), server.url("/page"));
  EXPECT_TRUE(view.canGoBack());

  view.goBack();
  // Waits for both conditions, since the address can change while the page is still loading.
  ASSERT_TRUE(waitFor([&] { return view.url() == server.url("/opener") && !view.isLoading(); }));
  EXPECT_TRUE(view.canGoForward());
}

TEST_F(WKWebViewTest, WindowCloseIsReportedToTheUIDelegate) {
  ASSERT_TRUE(loadPage("/page"));
  evaluate("window.close()");
  ASSERT_TRUE(waitFor([&] { return recorder.closeRequests == 1; }));
}

TEST_F(WKWebViewTest, EveryAddressChangeIsReported) {
  server.serve("/moved", HttpAnswer{302, {}, "text/html", {{"Location", "/page"}}});
  ASSERT_TRUE(loadPage("/moved"));
  ASSERT_FALSE(recorder.addresses.isEmpty());
  // Only the last address is fixed here; reports on the way through the redirect are allowed.
  EXPECT_EQ(recorder.addresses.back(), server.url("/page")); // the redirect's end

  struct Case {
    const char* script;
    QByteArray expected;
  };
  // The steps build on each other. pushState adds /pushed after /page, the hash adds /pushed#part,
  // and replaceState swaps that entry for /replaced?q=1. The history is then /page, /pushed,
  // /replaced?q=1, so going back lands on /pushed.
  const Case changes[] = {
      {"history.pushState({}, '', '/pushed')", "/pushed"},
      {"location.hash = 'part'", "/pushed#part"},
      {"history.replaceState({}, '', '/replaced?q=1')", "/replaced?q=1"},
      {"history.back()", "/pushed"}, // the replaced entry's neighbour
  };
  for (const Case& change : changes) {
    recorder.addresses.clear();
    evaluate(change.script);
    ASSERT_TRUE(waitFor([&] { return !recorder.addresses.isEmpty(); })) << change.script;
    // Comparing the whole list also catches a change that is reported twice.
    EXPECT_EQ(recorder.addresses, QList<QUrl>{server.url(change.expected)}) << change.script;
  }
  EXPECT_EQ(recorder.finished, 1); // none of them loaded a page
  EXPECT_TRUE(server.requestsFor("/pushed").isEmpty());
}

namespace {

struct Gesture {
  const char* name;
  std::function<void(QWidget*)> back;
  std::function<void(QWidget*)> forward;
};

// Each entry pairs a way back with its way forward, so one loop can run both kinds of input.
const Gesture gestures[] = {
    {"mouse buttons", [](QWidget* target) { QTest::mouseClick(target, Qt::BackButton); },
     [](QWidget* target) { QTest::mouseClick(target, Qt::ForwardButton); }},
    {"Alt and arrows", [](QWidget* target) { QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier); },
     [](QWidget* target) { QTest::keyClick(target, Qt::Key_Right, Qt::AltModifier); }},
};

} // namespace

class WKWebViewGestureTest : public WKWebViewTest {
protected:
  WKWebViewGestureTest() {
    server.serve("/first", "<html><body>first</body></html>");
    server.serve("/second", "<html><body>second</body></html>");
  }

  // The widget the engine takes input in.
  QWidget* input() const { return view.qWebEngineView()->focusProxy(); }

  bool showsPage(const QByteArray& path) {
    return waitFor([&] { return view.url() == server.url(path) && !view.isLoading(); });
  }
};

TEST_F(WKWebViewGestureTest, WhileAllowedTheyGoBackAndForward) {
  // The second agent puts a new page into the view after one was shown.
  view.setCustomUserAgent(desktopAgent);
  ASSERT_TRUE(loadPage("/page"));
  view.setCustomUserAgent(phoneAgent);
  ASSERT_TRUE(loadPage("/first"));
  ASSERT_TRUE(loadPage("/second"));
  view.setAllowsBackForwardNavigationGestures(true);
  // Each round starts and ends on /second, which leaves the history ready for the next gesture.
  for (const Gesture& gesture : gestures) {
    ASSERT_NE(input(), nullptr);
    // The input widget is looked up at every step and not kept, because the view's focus proxy can
    // change.
    gesture.back(input());
    ASSERT_TRUE(showsPage("/first")) << gesture.name;
    gesture.forward(input());
    ASSERT_TRUE(showsPage("/second")) << gesture.name;
  }
}

TEST_F(WKWebViewGestureTest, OtherwiseTheyAreIgnored) {
  ASSERT_TRUE(loadPage("/first"));
  ASSERT_TRUE(loadPage("/second"));
  // Switched on and off again, so the test covers turning gestures off and not just the initial
  // state.
  view.setAllowsBackForwardNavigationGestures(true);
  view.setAllowsBackForwardNavigationGestures(false);
  for (const Gesture& gesture : gestures) {
    // An ignored gesture gives no signal to wait for, so the steps below give a wrong navigation
    // time to show itself.
    gesture.back(input());
    evaluate("1"); // a round trip through the page
    clock.runUntilIdle();
    EXPECT_EQ(view.url(), server.url("/second")) << gesture.name;
    EXPECT_FALSE(view.isLoading()) << gesture.name;
  }
  // /first was fetched only by the initial load, and a step back would have left an entry to go
  // forward to.
  EXPECT_EQ(server.requestsFor("/first").size(), 1);
  EXPECT_FALSE(view.canGoForward());
}

TEST(WKWebViewWithoutEngineTest, LoadsAndScriptsFailWithAnErrorAndWhyIsLoggedOnce) {
  QTemporaryDir noModules;
  // The empty module folder is set before the views are made, so neither of them can find the
  // engine.
  foundation::Modules::ScopedFolders folders({noModules.path()});
  foundation::LogCapture log;
  foundation::ManualClock clock;
  Recorder recorder;
  WKWebView view;
  // A second view without the engine, so the single log line is checked across views and not just
  // for one.
  WKWebView another;
  view.setNavigationDelegate(&recorder);
  view.show();

  view.load(URLRequest(QUrl("https://example.org/")));
  std::optional<Result<QVariant>> script;
  view.evaluateJavaScript("1 + 1", [&](const Result<QVariant>& value) { script = value; });
  // Nothing has run the clock yet, so load() must have returned without calling the delegate.
  EXPECT_TRUE(recorder.failures.isEmpty()) << "reported later, as a load's failure is";
  ASSERT_TRUE(clock.runUntil([&] { return !recorder.failures.isEmpty() && script.has_value(); }));

  for (const Error& error : {recorder.failures.first(), script->error()}) {
    EXPECT_EQ(error.domain, WKErrorDomain);
    EXPECT_EQ(error.code, WKErrorUnknown);
    EXPECT_TRUE(error.message.startsWith("The web engine is not available.")) << error.message.toStdString();
  }
  EXPECT_FALSE(view.url());
  EXPECT_FALSE(view.isLoading());
  // With no engine there is no inner view, so callers of this accessor must expect null.
  EXPECT_EQ(view.qWebEngineView(), nullptr);
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const QString& line) { return line.startsWith("Module unavailable: "); }),
            1);
}
