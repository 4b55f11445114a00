#include "browser/WebView.h"

#include "browser/CustomWKWebView.h"
#include "browser/WebAddress.h"

#include "foundation/MainQueue.h"

ui::Element WebView::body() const {
  const WebView wrapper = *this;
  const ui::DismissAction dismiss = ui::environment().dismiss;
  // The callbacks of the latest redraw, so the page's reports reach the bindings it holds.
  const auto connect = [wrapper, dismiss](CustomWKWebView& view) {
    view.dismiss = dismiss;
    view.onURLChange = [address = wrapper.currentURL](const QString& reported) {
      foundation::MainQueue::async([address, reported] { address.set(reported); });
    };
    view.applyZoom = wrapper.applyZoom;
    view.onCanGoBackChange = wrapper.onCanGoBackChange;
    view.onCanGoForwardChange = wrapper.onCanGoForwardChange;
  };
  return ui::Hosted(
      {.make = [wrapper, connect]() -> QWidget* {
         auto* view = new CustomWKWebView;
         connect(*view);
         view->load(webkit::URLRequest(wrapper.url, 60));
         foundation::MainQueue::async([handOver = wrapper.webView, created = QPointer<webkit::WKWebView>(
                                                                       view)] { handOver.set(created); });
         return view;
       },
       .update =
           [address = currentURL, connect](QWidget* widget) {
             auto& view = static_cast<CustomWKWebView&>(*widget);
             connect(view);
             const QString wanted = address.get();
             if (const auto shown = view.url(); shown && shown->toString(QUrl::FullyEncoded) == wanted)
               return;
             if (const auto url = urlOf(wanted)) view.load(webkit::URLRequest(*url, 60));
           },
       .role = QStringLiteral("webView")});
}
