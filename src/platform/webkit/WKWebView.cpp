#include "webkit/WKWebView.h"

#include "WebProfiles.h"

#include "foundation/MainQueue.h"

#include <QKeyEvent>
#include <QMouseEvent>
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

// Where a script run by evaluateJavaScript leaves whether it ran through or
// threw. A program that does not parse never sets it.
const QString scriptStateKey = QStringLiteral("__orvelScriptState");

// The script as a program of its own (so its completion value is the result,
// as with any script the engine runs, and the page's content security policy
// does not apply to it), inside a try statement, whose completion value is
// the script's own.
QString guardedScript(const QString& script) {
  return QStringLiteral(
             "if ((window.%1 = 'ran')) {}\ntry {\n%2\n} catch (error) { window.%1 = 'threw', undefined; }")
      .arg(scriptStateKey, script);
}

// Reads and clears what the guarded script left.
QString scriptStateReader() {
  return QStringLiteral("(function() { const state = window.%1; delete window.%1; return state; })()")
      .arg(scriptStateKey);
}

foundation::Result<QVariant> scriptResult(const QVariant& value, const QVariant& state, bool viewAlive) {
  if (!viewAlive)
    return foundation::Error{WKErrorDomain, WKErrorWebViewInvalidated, "The WKWebView was invalidated"};
  if (state.toString() != QLatin1String("ran"))
    return foundation::Error{WKErrorDomain, WKErrorJavaScriptExceptionOccurred,
                             "A JavaScript exception occurred"};
  return value;
}

enum class HistoryStep { back, forward };

// The history step a mouse button or key stands for: the mouse's back and
// forward buttons (pressed, released or double-clicked), Alt+Left and Alt+Right.
std::optional<HistoryStep> historyStepOf(const QEvent& event) {
  switch (event.type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick: {
    const Qt::MouseButton button = static_cast<const QMouseEvent&>(event).button();
    if (button == Qt::BackButton) return HistoryStep::back;
    if (button == Qt::ForwardButton) return HistoryStep::forward;
    return std::nullopt;
  }
  case QEvent::KeyPress: {
    const auto& key = static_cast<const QKeyEvent&>(event);
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return std::nullopt;
    if (key.key() == Qt::Key_Left) return HistoryStep::back;
    if (key.key() == Qt::Key_Right) return HistoryStep::forward;
    return std::nullopt;
  }
  default:
    return std::nullopt;
  }
}

} // namespace

// Refuses main-frame navigations to anything but http and https; keeps quiet.
class WKWebView::Page final : public QWebEnginePage {
public:
  Page(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
    return !isMainFrame || isWebAddress(url);
  }
  // Pages' console messages stay out of the program's log (they may carry page content).
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {
  }
};

WKWebView::WKWebView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  page_ = new Page(&WebProfiles::initial(), this);
  view_ = new QWebEngineView(this);
  view_->setPage(page_);
  layout->addWidget(view_);
  watchForNavigationGestures(view_);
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
  connect(page_, &QWebEnginePage::urlChanged, this, [this] {
    if (navigationDelegate_) navigationDelegate_->didChangeURL(*this);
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

// The engine takes input in a child widget of its view, made when a page is
// first shown and again when the engine renders anew; each one is watched.
void WKWebView::watchForNavigationGestures(QObject* widget) {
  widget->installEventFilter(this);
  for (QObject* child : widget->children()) watchForNavigationGestures(child);
}

bool WKWebView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ChildAdded)
    watchForNavigationGestures(static_cast<QChildEvent*>(event)->child());
  else if (handleNavigationGesture(*event))
    return true;
  return QWidget::eventFilter(watched, event);
}

// Keeps every back or forward gesture from the engine, which would go back
// and forward on its own; while gestures are allowed, a button's or key's
// press goes back or forward.
bool WKWebView::handleNavigationGesture(const QEvent& event) {
  const std::optional<HistoryStep> step = historyStepOf(event);
  if (!step) return false;
  const bool pressed = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::KeyPress;
  if (allowsBackForwardNavigationGestures_ && pressed) *step == HistoryStep::back ? goBack() : goForward();
  return true;
}

void WKWebView::evaluateJavaScript(const QString& script, JavaScriptCompletion completionHandler) {
  // The two scripts run in order, so the second reads what the first left.
  auto value = std::make_shared<QVariant>();
  page_->runJavaScript(guardedScript(script), QWebEngineScript::MainWorld,
                       [value](const QVariant& result) { *value = result; });
  std::weak_ptr<bool> alive = alive_;
  page_->runJavaScript(
      scriptStateReader(), QWebEngineScript::MainWorld,
      [alive, value, completionHandler = std::move(completionHandler)](const QVariant& state) {
        if (completionHandler) completionHandler(scriptResult(*value, state, !alive.expired()));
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
