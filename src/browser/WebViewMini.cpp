#include "browser/WebViewMini.h"

#include "browser/CustomWKWebView.h"

#include "foundation/MainQueue.h"

ui::Element WebViewMini::body() const {
  const QUrl address = url;
  const auto handOver = webView;
  return ui::Hosted({.make = [address, handOver]() -> QWidget* {
                       auto* view = new CustomWKWebView;
                       view->load(webkit::URLRequest(address, 60));
                       foundation::MainQueue::async([handOver, created = QPointer<webkit::WKWebView>(view)] {
                         handOver.set(created);
                       });
                       return view;
                     },
                     .update =
                         [address](QWidget* widget) {
                           auto* view = static_cast<webkit::WKWebView*>(widget);
                           if (view->url() != address) view->load(webkit::URLRequest(address, 60));
                         },
                     .role = QStringLiteral("webView")});
}
