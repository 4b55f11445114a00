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
  // The page's icon changed; WKWebView::favicon() has the new one.
  virtual void didChangeFavicon(WKWebView& webView) { (void)webView; }
};

} // namespace webkit
