// The web-page panel's zoom, its page check and the phone fallback.

#include "editor/DetailView.h"

#include "browser/CustomWKWebView.h"
#include "browser/ZoomFactorText.h"
#include "foundation/Log.h"

using foundation::logLine;

const QString miniBrowserPageCheckScript =
    QStringLiteral("(function() {\n"
                   "    const body = document.body;\n"
                   "    if (!body) return false;\n"
                   "    if (body.children.length === 0) return false;\n"
                   "    if (body.clientWidth < 200 || body.clientHeight < 200) return false;\n"
                   "    const visibleElements = Array.from(body.getElementsByTagName('*')).filter(el => {\n"
                   "        const style = window.getComputedStyle(el);\n"
                   "        return style.display !== 'none' && style.visibility !== 'hidden' && "
                   "parseFloat(style.opacity) > 0;\n"
                   "    });\n"
                   "    if (visibleElements.length === 0) return false;\n"
                   "    return true;\n"
                   "})();");

QString miniBrowserZoomScript(double scale) {
  return QStringLiteral("(function() {\n"
                        "    document.documentElement.style.transform = \"\";\n"
                        "    document.documentElement.style.transformOrigin = \"\";\n"
                        "    document.documentElement.style.width = \"\";\n"
                        "    document.documentElement.style.height = \"\";\n"
                        "    const scale = ") +
         zoomFactorText(scale) +
         QStringLiteral(";\n"
                        "    document.documentElement.style.transformOrigin = \"0 0\";\n"
                        "    document.documentElement.style.transform = \"scale(\" + scale + \")\";\n"
                        "    document.documentElement.style.width = (100 / scale) + \"%\";\n"
                        "    document.documentElement.style.height = (100 / scale) + \"%\";\n"
                        "})();");
}

void DetailView::applyMiniBrowserZoom() const {
  const double scale = miniBrowserZoomScale.get();
  const QString script = miniBrowserZoomScript(scale);
  logLine("Applying mini-browser zoom ", zoomFactorText(scale));
  const QPointer<webkit::WKWebView> webView = miniBrowserWebView.get();
  if (!webView) return;
  const DetailView self = *this;
  webView->evaluateJavaScript(script, [self](const foundation::Result<QVariant>& result) {
    if (!result.ok()) {
      logLine("Mini-browser zoom error: ", result.error().localizedDescription());
      return;
    }
    self.runPageCheck();
  });
}

void DetailView::validateMiniBrowserZoom() const { runPageCheck(); }

void DetailView::runPageCheck() const {
  const QPointer<webkit::WKWebView> webView = miniBrowserWebView.get();
  if (!webView) return;
  const DetailView self = *this;
  webView->evaluateJavaScript(miniBrowserPageCheckScript, [self](const foundation::Result<QVariant>& result) {
    self.handlePageCheck(result);
  });
}

void DetailView::handlePageCheck(const foundation::Result<QVariant>& result) const {
  if (!result.ok()) {
    logLine("Mini-browser validation error: ", result.error().localizedDescription());
    return;
  }
  const QVariant& value = result.value();
  const bool failed = value.metaType().id() == QMetaType::Bool && !value.toBool();
  if (!failed) {
    logLine("Mini-browser validation succeeded.");
    return;
  }
  logLine("Mini-browser validation failed. Switching to mobile or resetting scale.");
  if (!miniBrowserIsMobile.get()) {
    switchMiniBrowserToMobileUserAgent();
  } else if (miniBrowserZoomScale.get() != 1.0) {
    miniBrowserZoomScale.set(1.0);
    applyMiniBrowserZoom();
  } else {
    logLine("Already mobile + scale=1.0; stopping attempts.");
  }
}

void DetailView::switchMiniBrowserToMobileUserAgent() const {
  const QPointer<webkit::WKWebView> webView = miniBrowserWebView.get();
  if (!webView || miniBrowserIsMobile.get()) return;
  webView->setCustomUserAgent(phoneUserAgent);
  miniBrowserIsMobile.set(true);
  logLine("Mini-browser user agent switched to mobile. Reloading...");
  if (const auto url = webView->url()) webView->load(webkit::URLRequest(*url, 60));
}
