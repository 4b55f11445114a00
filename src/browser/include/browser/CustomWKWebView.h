#pragma once
// The one web view of the system's pages: it presents itself to sites as a
// desktop browser, goes back and forward by the navigation gestures, reports
// each finished page and each change of address within a page through
// optional callbacks, and answers a page's window.close() with `dismiss`.
// Links that ask for a new window load in this same view (the web view layer
// does so for every view).

#include "webkit/WKWebView.h"

#include "ui/Environment.h"

#include <QString>

#include <functional>
#include <optional>

class CustomWKWebView : public webkit::WKWebView,
                        public webkit::WKNavigationDelegate,
                        public webkit::WKUIDelegate {
public:
  static const QString desktopUserAgent;

  explicit CustomWKWebView(QWidget* parent = nullptr);

  std::function<void(const QString&)> onURLChange;
  std::function<void()> applyZoom;
  std::function<void(bool)> onCanGoBackChange;
  std::function<void(bool)> onCanGoForwardChange;
  // Each load's end: none for a page that loaded, the error of one that
  // failed or timed out; a load stopped or replaced by another is no end.
  std::function<void(const std::optional<foundation::Error>&)> onLoadEnd;
  // The dismiss action of the presentation that shows the view (a sheet);
  // empty, so a close does nothing, outside one.
  ui::DismissAction dismiss;

  // In this order: the page's address, the zoom, back, forward.
  void didFinish(webkit::WKWebView& webView) override;
  // A change of address within the page (a history push, a fragment) goes
  // to `onURLChange` at once, since no load will finish for it.
  void didChangeURL(webkit::WKWebView& webView) override;
  void didFail(webkit::WKWebView& webView, const foundation::Error& error) override;
  void webViewDidClose(webkit::WKWebView& webView) override;

private:
  void reportURL();
};

// The agent a page check falls back to when a page does not fit.
extern const QString phoneUserAgent;
