#include "browser/WebViewLargePopover.h"

#include "browser/PageScripts.h"
#include "browser/ZoomFactorText.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"

using foundation::logLine;

ui::Element WebViewLargePopover::body() const {
  return ui::Hosted(
      {.make = [url = url, handOver = webView]() -> QWidget* {
         auto* view = new webkit::WKWebView;
         view->load(webkit::URLRequest(url, 60));
         foundation::MainQueue::async(
             [handOver, created = QPointer<webkit::WKWebView>(view)] { handOver.set(created); });
         return view;
       },
       .update =
           [url = url, scale = zoomScale.get()](QWidget* widget) {
             auto& view = static_cast<webkit::WKWebView&>(*widget);
             view.evaluateJavaScript(zoomScript(scale), [scale](const foundation::Result<QVariant>& result) {
               if (result.ok())
                 logLine("Zoom applied successfully: ", zoomFactorText(scale));
               else
                 logLine("Error applying zoom: ", result.error().localizedDescription());
             });
             if (view.url() != url) view.load(webkit::URLRequest(url, 60));
           },
       .role = QStringLiteral("webView")});
}
