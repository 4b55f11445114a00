#include "EditorFixture.h"

#include "LocalHttpServer.h"

#include "browser/CustomWKWebView.h"

namespace {

TEST(MiniBrowserZoomScript, WritesTheScaleAsTheZoomFactorText) {
  EXPECT_EQ(miniBrowserZoomScript(1.5),
            "(function() {\n"
            "    document.documentElement.style.transform = \"\";\n"
            "    document.documentElement.style.transformOrigin = \"\";\n"
            "    document.documentElement.style.width = \"\";\n"
            "    document.documentElement.style.height = \"\";\n"
            "    const scale = 1.5;\n"
            "    document.documentElement.style.transformOrigin = \"0 0\";\n"
            "    document.documentElement.style.transform = \"scale(\" + scale + \")\";\n"
            "    document.documentElement.style.width = (100 / scale) + \"%\";\n"
            "    document.documentElement.style.height = (100 / scale) + \"%\";\n"
            "})();");
}

class Finished : public webkit::WKNavigationDelegate {
public:
  void didFinish(webkit::WKWebView&) override { ++count; }
  int count = 0;
};

class WebPanelZoomTest : public EditorFixture {
protected:
  void SetUp() override {
    mount();
    server.serve(
        "/full",
        "<!DOCTYPE html><html><body style='margin:0'><div style='width:400px;height:400px'>Page</div></body></html>");
    server.serve("/short", "<!DOCTYPE html><html><body style='margin:0;height:199px'><div>Short</div></body></html>");
    server.serve("/hidden", "<!DOCTYPE html><html><body style='margin:0;height:400px'><div style='display:none'>x</div>"
                            "<p style='opacity:0'>y</p></body></html>");
    webView->resize(800, 600);
    webView->show();
    webView->setNavigationDelegate(&finished);
    editor->miniBrowserWebView.set(webView.get());
  }
  void load(const QByteArray& path) {
    const int before = finished.count;
    webView->load(webkit::URLRequest(server.url(path)));
    ASSERT_TRUE(clock.runUntil([&] { return finished.count > before; }, 30));
  }
  bool logged(const QString& line) {
    return clock.runUntil([&] { return log.contains(line); }, 30);
  }

  testsupport::LocalHttpServer server;
  std::unique_ptr<webkit::WKWebView> webView = std::make_unique<webkit::WKWebView>();
  Finished finished;
};

TEST_F(WebPanelZoomTest, APageWithContentPasses) {
  load("/full");
  editor->miniBrowserZoomScale.set(1.25);
  editor->applyMiniBrowserZoom();
  EXPECT_TRUE(logged("Mini-browser validation succeeded."));
  EXPECT_TRUE(log.contains("Applying mini-browser zoom 1.25"));
  EXPECT_FALSE(editor->miniBrowserIsMobile.get());
}

TEST_F(WebPanelZoomTest, AFailingCheckSwitchesToThePhoneAgentAndReloads) {
  for (const char* path : {"/short", "/hidden"}) {
    editor->miniBrowserIsMobile.set(false);
    load(path);
    const qsizetype requests = server.requestsFor(path).size();
    editor->validateMiniBrowserZoom();
    ASSERT_TRUE(logged("Mini-browser user agent switched to mobile. Reloading...")) << path;
    EXPECT_TRUE(log.contains("Mini-browser validation failed. Switching to mobile or resetting scale."));
    EXPECT_EQ(
        webView->customUserAgent(),
        "Mozilla/5.0 (iPhone; CPU iPhone OS 15_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
        "Version/15.0 Mobile/15E148 Safari/604.1");
    EXPECT_TRUE(editor->miniBrowserIsMobile.get());
    EXPECT_EQ(editor->miniBrowserZoomScale.get(), 1.0);
    EXPECT_TRUE(clock.runUntil([&] { return server.requestsFor(path).size() > requests; }, 30));
    log.clear();
  }
}

TEST_F(WebPanelZoomTest, OnThePhoneAgentTheScaleFallsBackToOneThenTheAttemptsStop) {
  editor->miniBrowserIsMobile.set(true);
  editor->miniBrowserZoomScale.set(1.5);
  load("/short");
  editor->validateMiniBrowserZoom();
  ASSERT_TRUE(logged("Already mobile + scale=1.0; stopping attempts."));
  EXPECT_EQ(editor->miniBrowserZoomScale.get(), 1.0);
  EXPECT_TRUE(log.contains("Applying mini-browser zoom 1.0"));
}

TEST(WebPanelWithoutView, OnlyTheZoomLineIsWritten) {
  foundation::ManualClock clock;
  foundation::LogCapture log;
  DetailView editor;
  editor.applyMiniBrowserZoom();
  editor.validateMiniBrowserZoom();
  EXPECT_EQ(log.lines(), QStringList{"Applying mini-browser zoom 1.0"});
}

} // namespace
