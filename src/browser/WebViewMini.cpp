#include "browser/WebViewMini.h"

#include "HostedPage.h"

#include "foundation/MainQueue.h"

ui::Element WebViewMini::body() const {
  return hostedPage(url, [handOver = webView](webkit::WKWebView* view) {
    foundation::MainQueue::async(
        [handOver, created = QPointer<webkit::WKWebView>(view)] { handOver.set(created); });
  });
}
