#pragma once
// A page in a panel whose parent wants the web view for scripts of its own:
// it creates a CustomWKWebView, loads the address with a time-out of 60
// seconds, and hands the view to its `webView` binding one main-queue turn
// later. A redraw that finds the view on another address loads `url` again.

#include "ui/Views.h"
#include "webkit/WKWebView.h"

#include <QPointer>
#include <QUrl>

struct WebViewMini {
  QUrl url;
  ui::Binding<QPointer<webkit::WKWebView>> webView;

  ui::Element body() const;
};
