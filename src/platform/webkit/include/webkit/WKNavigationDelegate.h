#pragma once
// Told about the pages a web view loads. All calls come on the main thread.

#include "foundation/Error.h"

namespace webkit {

class WKWebView;

class WKNavigationDelegate {
public:
  virtual ~WKNavigationDelegate() = default;
  // A page finished loading in the main frame.
  virtual void didFinish(WKWebView& webView) { (void)webView; }
  // A load failed, timed out, or was refused (an address that is not http or https).
  virtual void didFail(WKWebView& webView, const foundation::Error& error) {
    (void)webView;
    (void)error;
  }
  // The page's address changed: a page being loaded (again after a redirect)
  // or a change within the page, as a history push or a fragment change.
  // WKWebView::url() has the new address.
  virtual void didChangeURL(WKWebView& webView) { (void)webView; }
  // The page's icon changed; WKWebView::favicon() has the new one.
  virtual void didChangeFavicon(WKWebView& webView) { (void)webView; }
};

} // namespace webkit
