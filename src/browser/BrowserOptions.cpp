// The options bar: navigation, zoom, the bookmark bar's switch, "Add Page to
// Orvel" and the page, with the zoom script and the page check that follow
// every finished page and every zoom change.

#include "browser/BrowserView.h"
#include "browser/CustomWKWebView.h"
#include "browser/PageScripts.h"
#include "browser/WebAddress.h"
#include "browser/WebView.h"
#include "browser/ZoomFactorText.h"

#include "controls/Looks.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"

#include <cmath>

using namespace ui;
using foundation::logLine;
using foundation::Private;

namespace {

constexpr double smallestZoom = 0.5;
constexpr double largestZoom = 2.0;

double roundedToTenths(double value) { return std::round(value * 10) / 10; }

// A symbol on a blue disc, in the grouped background's colour.
Element iconButton(const QString& symbol, std::function<void()> action) {
  const Element label = SymbolImage(symbol)
                            .font(Font::title2)
                            .foregroundColor(Color::systemGroupedBackground)
                            .background(Color::blue)
                            .padding(-2)
                            .clipShape({ShapeKind::roundedRectangle, 15});
  return Button(std::move(action), label).buttonStyle(ButtonStyle::plain());
}

// A blue symbol beside a short text, the look of the page tools' buttons.
Element toolLabel(const QString& symbol, const QString& text) {
  std::vector<Element> parts{SymbolImage(symbol).font(Font::subheadline)};
  if (!text.isEmpty()) parts.push_back(Text(text).font(looks::rounded(TextStyle::subheadline)));
  return HStack(std::move(parts)).foregroundColor(Color::blue);
}

} // namespace

Element BrowserView::BrowserOptions() const {
  return VStack(HorizontalAlignment::leading, {navigationRow(), pageToolsRow(), page()})
      .padding(5)
      .background(Color::blue.opacity(0.2))
      .background(Color::white)
      .clipShape({ShapeKind::roundedRectangle, 15})
      .frame(FlexibleFrame{.minWidth = 360, .minHeight = BrowserHeight.get()});
}

Element BrowserView::navigationRow() const {
  const BrowserView self = *this;
  const auto withView = [self](void (webkit::WKWebView::*step)()) {
    return [self, step] {
      if (const QPointer<webkit::WKWebView> view = self.webView.get()) (view->*step)();
    };
  };
  const Element address = TextField(QStringLiteral("Enter URL"), inputURL.binding())
                              .focused(isEditing.binding())
                              .onSubmit([self] { self.submitAddress(); });
  const Element go = Button([self] { self.submitAddress(); }, looks::blueSymbol("chevron.right"))
                         .buttonStyle(ButtonStyle::plain());
  return HStack(VerticalAlignment::center,
                {iconButton("arrow.left.circle.fill", withView(&webkit::WKWebView::goBack))
                     .padding(trailing, -5),
                 iconButton("arrow.right.circle.fill", withView(&webkit::WKWebView::goForward))
                     .contentShape({ShapeKind::circle}),
                 address, go})
      .frame(FlexibleFrame{.maxWidth = infinity})
      .padding(5)
      .font(looks::rounded())
      .background(Color::white)
      .clipShape({ShapeKind::roundedRectangle, 15});
}

Element BrowserView::pageToolsRow() const {
  const BrowserView self = *this;
  const Element zoomLabel = Text(QString::asprintf("%.0f", zoomScale.get() * 100) + "%")
                                .font(looks::rounded(TextStyle::subheadline));
  const Element zoomGroup = looks::pillOverWhite(
      HStack({zoomLabel, iconButton("minus.circle.fill", [self] { self.zoomOut(); }),
              iconButton("plus.circle.fill", [self] { self.zoomIn(); }),
              iconButton("arrow.down.left.and.arrow.up.right.circle.fill", [self] { self.resetZoom(); })}),
      Color::systemGroupedBackground.opacity(0.6));
  const bool barShown = showBookmarks.get();
  const Element savedToggle =
      Button([flag = showBookmarks] { flag.set(!flag.get()); },
             looks::pill(
                 toolLabel(barShown ? "bookmark.circle" : "bookmark.circle.fill", QStringLiteral("Saved")),
                 barShown ? Color::blue.opacity(0.1) : Color::white))
          .buttonStyle(ButtonStyle::plain());
  const bool phone = environment().idiom == Idiom::phone;
  const Element addPage =
      Button([self] { self.addPageToEntry(); },
             looks::pill(toolLabel("plus.circle", phone ? QString() : QStringLiteral("Add Page to Orvel")),
                         Color::white))
          .buttonStyle(ButtonStyle::plain());
  std::vector<Element> rows{HStack({zoomGroup, savedToggle, Spacer(), addPage}).padding(leading, 10)};
  if (barShown) {
    rows.push_back(Element(Color::blue.opacity(0.4))
                       .frame(FixedFrame{.height = 1})
                       .frame(FlexibleFrame{.maxWidth = infinity}));
    rows.push_back(HStack({horizontalScrollView()}));
  }
  return VStack(std::move(rows));
}

Element BrowserView::page() const {
  const std::optional<QUrl> url = urlOf(currentURL.get());
  if (!url) return EmptyView();
  const BrowserView self = *this;
  return Element(WebView{.url = *url,
                         .currentURL = currentURL,
                         .webView = webView.binding(),
                         .applyZoom = [self] { self.applyZoom(); },
                         .onCanGoBackChange = [back = canGoBack](bool can) { back.set(can); },
                         .onCanGoForwardChange = [forward = canGoForward](bool can) { forward.set(can); }})
      .clipShape({ShapeKind::roundedRectangle, 15});
}

void BrowserView::submitAddress() const {
  const QString address = formatURL(inputURL.get());
  selectedWebsite.set(address);
  currentURL.set(address);
  foundation::MainQueue::async([field = inputURL, address] { field.set(address); });
  logLine("Selected Website: ", Private(selectedWebsite.get().value_or(QStringLiteral("nil"))));
  logLine("Current URL: ", Private(currentURL.get()));
}

void BrowserView::zoomOut() const {
  if (zoomScale.get() <= smallestZoom) return;
  zoomScale.set(roundedToTenths(zoomScale.get() - 0.1));
  applyZoom();
}

void BrowserView::zoomIn() const {
  if (zoomScale.get() >= largestZoom) return;
  zoomScale.set(roundedToTenths(zoomScale.get() + 0.1));
  applyZoom();
}

void BrowserView::resetZoom() const {
  zoomScale.set(1.0);
  applyZoom();
}

void BrowserView::applyZoom() const {
  const double scale = zoomScale.get();
  logLine("Applying zoom with scale: ", zoomFactorText(scale));
  const QPointer<webkit::WKWebView> view = webView.get();
  if (!view) return;
  const BrowserView self = *this;
  view->evaluateJavaScript(zoomScript(scale), [self](const foundation::Result<QVariant>& result) {
    if (!result.ok()) {
      logLine("Zoom script error: ", result.error().localizedDescription());
      return;
    }
    logLine("Zoom applied successfully.");
    self.validateZoom();
  });
}

void BrowserView::validateZoom() const {
  const QPointer<webkit::WKWebView> view = webView.get();
  if (!view) return;
  const BrowserView self = *this;
  view->evaluateJavaScript(pageCheckScript,
                           [self](const foundation::Result<QVariant>& result) { self.pageChecked(result); });
}

void BrowserView::pageChecked(const foundation::Result<QVariant>& result) const {
  if (!result.ok()) {
    logLine("Validation script error: ", result.error().localizedDescription());
    return;
  }
  const QVariant& value = result.value();
  if (value.metaType().id() != QMetaType::Bool || value.toBool()) {
    logLine("Validation succeeded — page is non-blank or has enough content.");
    return;
  }
  logLine("Validation failed — page looks blank or has minimal content.");
  if (!isUsingMobileUserAgent.get()) {
    switchToMobileUserAgent();
  } else if (zoomScale.get() != 1.0) {
    logLine("Applying zoom with scale: ", zoomFactorText(1.0));
    zoomScale.set(1.0);
    applyZoom();
  } else {
    logLine("Already mobile + 1.0 zoom. Stopping further attempts.");
  }
}

void BrowserView::switchToMobileUserAgent() const {
  const QPointer<webkit::WKWebView> view = webView.get();
  if (!view || isUsingMobileUserAgent.get()) return;
  view->setCustomUserAgent(phoneUserAgent);
  isUsingMobileUserAgent.set(true);
  logLine("Switched to mobile user agent. Reloading page...");
  if (const std::optional<QUrl> url = view->url()) view->load(webkit::URLRequest(*url, 60));
}
