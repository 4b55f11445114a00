#pragma once
// A page at a fixed address in a plain web view (the engine's own agent, no
// delegates) scaled by `zoomScale`: every redraw scales the page's root
// element by it, with one log line, and then loads `url` again when the view
// is on another address. The view reaches `webView` one main-queue turn after
// it is made.

#include "ui/Views.h"
#include "webkit/WKWebView.h"

#include <QPointer>
#include <QUrl>

struct WebViewLargePopover {
  QUrl url;
  ui::Binding<QPointer<webkit::WKWebView>> webView;
  ui::Binding<double> zoomScale;

  ui::Element body() const;
};
