#pragma once
// The one web view of the system's pages: it presents itself to sites as a
// desktop browser and reports each finished page through optional callbacks.
// Links that ask for a new window load in this same view (the web view layer
// does so for every view).

#include "webkit/WKWebView.h"

#include <QString>

#include <functional>

class CustomWKWebView : public webkit::WKWebView, public webkit::WKNavigationDelegate {
public:
  static const QString desktopUserAgent;

  explicit CustomWKWebView(QWidget* parent = nullptr);

  std::function<void(const QString&)> onURLChange;
  std::function<void()> applyZoom;
  std::function<void(bool)> onCanGoBackChange;
  std::function<void(bool)> onCanGoForwardChange;

  // In this order: the page's address, the zoom, back, forward.
  void didFinish(webkit::WKWebView& webView) override;
};

// The agent a page check falls back to when a page does not fit.
extern const QString phoneUserAgent;
