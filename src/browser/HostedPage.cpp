#include "HostedPage.h"

ui::Element hostedPage(const QUrl& url, std::function<void(webkit::WKWebView*)> created) {
  // The presentation the body is drawn in; a page's window.close() dismisses it.
  const ui::DismissAction dismiss = ui::environment().dismiss;
  return ui::Hosted({.make = [url, created, dismiss]() -> QWidget* {
                       auto* view = new CustomWKWebView;
                       view->dismiss = dismiss;
                       view->load(webkit::URLRequest(url, 60));
                       if (created) created(view);
                       return view;
                     },
                     .update =
                         [url, dismiss](QWidget* widget) {
                           auto* view = static_cast<CustomWKWebView*>(widget);
                           view->dismiss = dismiss;
                           if (view->url() != url) view->load(webkit::URLRequest(url, 60));
                         },
                     .role = QStringLiteral("webView")});
}
