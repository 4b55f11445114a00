#include "browser/CustomWKWebView.h"

const QString CustomWKWebView::desktopUserAgent =
    QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 12_6) AppleWebKit/537.36 (KHTML, like Gecko) "
                   "Chrome/112.0.0.0 Safari/537.36");

const QString phoneUserAgent = QStringLiteral(
    "Mozilla/5.0 (iPhone; CPU iPhone OS 15_0 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/15.0 Mobile/15E148 Safari/604.1");

CustomWKWebView::CustomWKWebView(QWidget* parent) : webkit::WKWebView(parent) {
  setCustomUserAgent(desktopUserAgent);
  setAllowsBackForwardNavigationGestures(true);
  setNavigationDelegate(this);
  setUIDelegate(this);
}

void CustomWKWebView::didFinish(webkit::WKWebView&) {
  if (onLoadEnd) onLoadEnd(std::nullopt);
  reportURL();
  if (applyZoom) applyZoom();
  if (onCanGoBackChange) onCanGoBackChange(canGoBack());
  if (onCanGoForwardChange) onCanGoForwardChange(canGoForward());
}

void CustomWKWebView::didFail(webkit::WKWebView&, const foundation::Error& error) {
  const bool cancelled = error.domain == webkit::NSURLErrorDomain && error.code == webkit::NSURLErrorCancelled;
  if (!cancelled && onLoadEnd) onLoadEnd(error);
}

void CustomWKWebView::didChangeURL(webkit::WKWebView&) {
  // A load reports its address when it finishes.
  if (!isLoading()) reportURL();
}

void CustomWKWebView::reportURL() {
  if (const auto address = url(); address && onURLChange) onURLChange(address->toString(QUrl::FullyEncoded));
}

void CustomWKWebView::webViewDidClose(webkit::WKWebView&) { dismiss(); }
