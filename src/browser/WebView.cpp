#include "browser/WebView.h"

#include "browser/CustomWKWebView.h"
#include "browser/WebAddress.h"

#include "foundation/MainQueue.h"

#include <QRegularExpression>

namespace {

// The engine names a network error as "net::ERR_CONNECTION_REFUSED"; the
// notice says "connection refused".
QString readableReason(const QString& reason) {
  static const QRegularExpression engineCode(QStringLiteral("^net::ERR_([A-Z0-9_]+)$"));
  const QRegularExpressionMatch match = engineCode.match(reason);
  return match.hasMatch() ? match.captured(1).toLower().replace(u'_', u' ') : reason;
}

QString failureText(const QString& address, const foundation::Error& error) {
  const QString reason = readableReason(error.localizedDescription().trimmed());
  return QStringLiteral("%1 could not be opened%2").arg(address, reason.isEmpty() ? "." : ": " + reason);
}

ui::Element failureNotice(const QString& text) {
  return ui::HStack({ui::Text(text).foregroundColor(ui::Color::red).font(ui::Font::subheadline), ui::Spacer()})
      .padding(10)
      .background(ui::Color::white);
}

} // namespace

ui::Element WebView::body() const {
  const WebView wrapper = *this;
  const ui::DismissAction dismiss = ui::environment().dismiss;
  // The callbacks of the latest redraw, so the page's reports reach the bindings it holds.
  const auto connect = [wrapper, dismiss](CustomWKWebView& view) {
    view.dismiss = dismiss;
    view.onLoadEnd = [failure = wrapper.loadFailure, address = wrapper.currentURL,
                      shown = QPointer<CustomWKWebView>(&view)](const std::optional<foundation::Error>& error) {
      const auto page = shown ? shown->url() : std::nullopt;
      const QString text = error ? failureText(page ? page->toString() : address.get(), *error) : QString();
      foundation::MainQueue::async([failure, text] { failure.set(text); });
    };
    view.onURLChange = [address = wrapper.currentURL](const QString& reported) {
      foundation::MainQueue::async([address, reported] { address.set(reported); });
    };
    view.applyZoom = wrapper.applyZoom;
    view.onCanGoBackChange = wrapper.onCanGoBackChange;
    view.onCanGoForwardChange = wrapper.onCanGoForwardChange;
  };
  const ui::Element page = ui::Hosted(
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
  return ui::VStack(ui::HorizontalAlignment::leading, 0,
                    {ui::If(!loadFailure->isEmpty(), failureNotice(*loadFailure)), page});
}
