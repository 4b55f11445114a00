#pragma once
// Told about what a page asks of the window around it.

namespace webkit {

class WKWebView;

class WKUIDelegate {
public:
  virtual ~WKUIDelegate() = default;
  // The page asked to close its window (window.close()); whoever presents the
  // view decides what closes.
  virtual void webViewDidClose(WKWebView& webView) { (void)webView; }
};

} // namespace webkit
