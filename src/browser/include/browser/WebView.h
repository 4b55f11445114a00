#pragma once
// The page area of the browser panel: a CustomWKWebView that loads `url`
// first and then follows `currentURL` both ways. Each change of the page's
// address (a finished page, a change within the page) is written into
// `currentURL` one main-queue turn later; a redraw that finds `currentURL`
// other than the page's address, compared as text, loads it when it forms a
// URL. The view reaches `webView` one main-queue turn after it is made. Loads
// have a time-out of 60 seconds. A load that fails or times out says why
// above the page, until a page loads.

#include "ui/Views.h"
#include "webkit/WKWebView.h"

#include <QPointer>
#include <QUrl>

#include <functional>

struct WebView {
  QUrl url;
  ui::Binding<QString> currentURL;
  ui::Binding<QPointer<webkit::WKWebView>> webView;
  std::function<void()> applyZoom;
  std::function<void(bool)> onCanGoBackChange = {};
  std::function<void(bool)> onCanGoForwardChange = {};
  // Why the last load failed; empty after a page loaded.
  ui::State<QString> loadFailure = {};

  ui::Element body() const;
};
