#include "HostedPage.h"

ui::Element hostedPage(const QUrl& url, std::function<void(webkit::WKWebView*)> created) {
  return ui::Hosted({.make = [url, created]() -> QWidget* {
                       auto* view = new CustomWKWebView;
                       view->load(webkit::URLRequest(url, 60));
                       if (created) created(view);
                       return view;
                     },
                     .update =
                         [url](QWidget* widget) {
                           auto* view = static_cast<webkit::WKWebView*>(widget);
                           if (view->url() != url) view->load(webkit::URLRequest(url, 60));
                         },
                     .role = QStringLiteral("webView")});
}
