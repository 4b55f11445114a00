#include "webkit/WKWebView.h"

#include "WebProfiles.h"

#include "foundation/MainQueue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace webkit {
namespace {

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

foundation::Error urlError(int code, const QString& message) { return {NSURLErrorDomain, code, message}; }

// The script as a JavaScript string literal (JSON's string syntax is a subset).
QString stringLiteral(const QString& text) {
  const QString array = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
  return array.mid(1, array.size() - 2);
}

// Runs the script as a global program (its completion value is the result)
// and brings back whether it threw, so a thrown error is not mistaken for
// "no value".
QString wrappedScript(const QString& script) {
  return QStringLiteral("(function() { try { const value = (0, eval)(%1); "
                        "return { ok: true, defined: value !== undefined, value: value }; } "
                        "catch (error) { return { ok: false }; } })()")
      .arg(stringLiteral(script));
}

foundation::Result<QVariant> scriptResult(const QVariant& reply, bool viewAlive) {
  if (!viewAlive)
    return foundation::Error{WKErrorDomain, WKErrorWebViewInvalidated, "The WKWebView was invalidated"};
  const QVariantMap map = reply.toMap();
  if (!map.contains(QStringLiteral("ok")))
    return foundation::Error{WKErrorDomain, WKErrorUnknown, "An unknown error occurred"};
  if (!map.value(QStringLiteral("ok")).toBool())
    return foundation::Error{WKErrorDomain, WKErrorJavaScriptExceptionOccurred,
                             "A JavaScript exception occurred"};
  return map.value(QStringLiteral("defined")).toBool() ? map.value(QStringLiteral("value")) : QVariant();
}

} // namespace

// Refuses main-frame navigations to anything but http and https.
class WKWebView::Page final : public QWebEnginePage {
public:
  Page(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return !isMainFrame || isWebAddress(url);
  }
};

WKWebView::WKWebView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new Page(&WebProfiles::initial(), this);
  view_ = new QWebEngineView(this);
  view_->setPage(page_);
  layout->addWidget(view_);
  connectPage();
}

WKWebView::~WKWebView() {
  cancelTimeout();
  // The view goes first, so that it never shows a page being deleted.
  delete view_;
  delete page_;
}

void WKWebView::connectPage() {
  connect(page_, &QWebEnginePage::loadingChanged, this, &WKWebView::loadingChanged);
  connect(page_, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
    if (!request.requestedUrl().isEmpty()) load(URLRequest(request.requestedUrl()));
  });
  connect(page_, &QWebEnginePage::windowCloseRequested, this, [this] {
    if (uiDelegate_) uiDelegate_->webViewDidClose(*this);
  });
  connect(page_, &QWebEnginePage::iconChanged, this, [this] {
    if (navigationDelegate_) navigationDelegate_->didChangeFavicon(*this);
  });
}

void WKWebView::installPageForAgent() {
  QWebEngineProfile& profile = WebProfiles::forAgent(customUserAgent_);
  if (page_->profile() == &profile) return;
  const qreal zoom = page_->zoomFactor();
  Page* old = page_;
  page_ = new Page(&profile, this);
  page_->setZoomFactor(zoom);
  view_->setPage(page_);
  delete old;
  connectPage();
}

void WKWebView::load(const URLRequest& request) {
  if (!isWebAddress(request.url)) {
    std::weak_ptr<bool> alive = alive_;
    foundation::MainQueue::async([this, alive] {
      if (!alive.expired()) reportFailure(urlError(NSURLErrorUnsupportedURL, "unsupported URL"));
    });
    return;
  }
  installPageForAgent();
  timedOut_ = false;
  loading_ = true;
  page_->load(request.url);
  startTimeout(request.timeoutInterval);
}

std::optional<QUrl> WKWebView::url() const {
  const QUrl url = page_->url();
  if (url.isEmpty()) return std::nullopt;
  return url;
}

bool WKWebView::canGoBack() const { return page_->history()->canGoBack(); }
bool WKWebView::canGoForward() const { return page_->history()->canGoForward(); }
void WKWebView::goBack() { page_->triggerAction(QWebEnginePage::Back); }
void WKWebView::goForward() { page_->triggerAction(QWebEnginePage::Forward); }
void WKWebView::reload() { page_->triggerAction(QWebEnginePage::Reload); }
void WKWebView::stopLoading() { page_->triggerAction(QWebEnginePage::Stop); }

void WKWebView::evaluateJavaScript(const QString& script, JavaScriptCompletion completionHandler) {
  std::weak_ptr<bool> alive = alive_;
  page_->runJavaScript(wrappedScript(script), QWebEngineScript::MainWorld,
                       [alive, completionHandler = std::move(completionHandler)](const QVariant& reply) {
                         if (completionHandler) completionHandler(scriptResult(reply, !alive.expired()));
                       });
}

void WKWebView::setCustomUserAgent(const QString& userAgent) {
  customUserAgent_ = userAgent;
  WebProfiles::forAgent(userAgent);
  if (!url()) installPageForAgent();
}

qreal WKWebView::pageZoom() const { return page_->zoomFactor(); }
void WKWebView::setPageZoom(qreal zoom) { page_->setZoomFactor(zoom); }
QIcon WKWebView::favicon() const { return page_->icon(); }

void WKWebView::loadingChanged(const QWebEngineLoadingInfo& info) {
  switch (info.status()) {
  case QWebEngineLoadingInfo::LoadStartedStatus:
    loading_ = true;
    return;
  case QWebEngineLoadingInfo::LoadSucceededStatus:
    loading_ = false;
    cancelTimeout();
    if (navigationDelegate_) navigationDelegate_->didFinish(*this);
    return;
  case QWebEngineLoadingInfo::LoadStoppedStatus:
  case QWebEngineLoadingInfo::LoadFailedStatus:
    break;
  }
  loading_ = false;
  cancelTimeout();
  if (timedOut_) {
    timedOut_ = false;
    reportFailure(urlError(NSURLErrorTimedOut, "The request timed out."));
  } else if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
    reportFailure(urlError(-999, "cancelled"));
  } else {
    reportFailure(urlError(info.errorCode() != 0 ? info.errorCode() : NSURLErrorUnknown, info.errorString()));
  }
}

void WKWebView::reportFailure(const foundation::Error& error) {
  if (navigationDelegate_) navigationDelegate_->didFail(*this, error);
}

void WKWebView::startTimeout(foundation::TimeInterval seconds) {
  cancelTimeout();
  std::weak_ptr<bool> alive = alive_;
  timeoutTask_ = foundation::MainQueue::asyncAfter(seconds, [this, alive] {
    if (alive.expired()) return;
    timeoutTask_ = 0;
    if (!loading_) return;
    timedOut_ = true;
    page_->triggerAction(QWebEnginePage::Stop);
  });
}

void WKWebView::cancelTimeout() {
  if (timeoutTask_ == 0) return;
  foundation::MainQueue::cancel(timeoutTask_);
  timeoutTask_ = 0;
}

} // namespace webkit
