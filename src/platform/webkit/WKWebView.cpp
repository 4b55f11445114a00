#include "webkit/WKWebView.h"

#include "WebEngine.h"

#include "foundation/MainQueue.h"
#include "foundation/Modules.h"
#include "foundation/Paths.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace webkit {
namespace {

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

foundation::Result<WebEngine*> webEngine() {
  const auto entry = foundation::Modules::entryPoint(webEngineModule, webEngineEntry);
  if (!entry)
    return foundation::Error{WKErrorDomain, WKErrorUnknown,
                             QStringLiteral("The web engine is not available. %1").arg(entry.error().message)};
  return &reinterpret_cast<WebEngineEntry>(entry.value())();
}

} // namespace

class WKWebView::Events final : public WebPageEvents {
public:
  explicit Events(WKWebView& view) : view_(view) {}

  void loadChanged(Load load, int errorCode, const QString& errorString) override {
    if (load == Load::started) {
      view_.loading_ = true;
      return;
    }
    view_.loading_ = false;
    view_.cancelTimeout();
    if (load == Load::succeeded) {
      if (view_.navigationDelegate_) view_.navigationDelegate_->didFinish(view_);
    } else if (view_.timedOut_) {
      view_.timedOut_ = false;
      view_.reportFailure(urlError(NSURLErrorTimedOut, "The request timed out."));
    } else if (load == Load::stopped) {
      view_.reportFailure(urlError(NSURLErrorCancelled, "cancelled"));
    } else {
      view_.reportFailure(urlError(errorCode != 0 ? errorCode : NSURLErrorUnknown, errorString));
    }
  }
  void newWindowRequested(const QUrl& url) override { view_.load(URLRequest(url)); }
  void closeRequested() override {
    if (view_.uiDelegate_) view_.uiDelegate_->webViewDidClose(view_);
  }
  void urlChanged() override {
    if (view_.navigationDelegate_) view_.navigationDelegate_->didChangeURL(view_);
  }
  void iconChanged() override {
    if (view_.navigationDelegate_) view_.navigationDelegate_->didChangeFavicon(view_);
  }

private:
  WKWebView& view_;
};

WKWebView::WKWebView(QWidget* parent) : QWidget(parent), events_(std::make_unique<Events>(*this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const auto engine = webEngine();
  if (!engine) {
    engineError_ = engine.error();
    return;
  }
  page_.reset(engine.value()->makePage(this, *events_, foundation::Paths::dataDirectory() + "/web",
                                       foundation::Paths::cacheDirectory() + "/web"));
  layout->addWidget(page_->widget());
  watchForNavigationGestures(page_->widget());
}

WKWebView::~WKWebView() {
  cancelTimeout();
  page_.reset();
}

QWebEngineView* WKWebView::qWebEngineView() const { return page_ ? page_->view() : nullptr; }

void WKWebView::load(const URLRequest& request) {
  if (!page_) return reportFailureLater(engineError_);
  if (!isWebAddress(request.url)) return reportFailureLater(urlError(NSURLErrorUnsupportedURL, "unsupported URL"));
  page_->usePageForAgent(customUserAgent_);
  timedOut_ = false;
  loading_ = true;
  page_->load(request.url);
  startTimeout(request.timeoutInterval);
}

std::optional<QUrl> WKWebView::url() const {
  const QUrl url = page_ ? page_->url() : QUrl();
  if (url.isEmpty()) return std::nullopt;
  return url;
}

bool WKWebView::canGoBack() const { return page_ && page_->canGoBack(); }
bool WKWebView::canGoForward() const { return page_ && page_->canGoForward(); }
void WKWebView::goBack() {
  if (page_) page_->trigger(WebPage::Action::back);
}
void WKWebView::goForward() {
  if (page_) page_->trigger(WebPage::Action::forward);
}
void WKWebView::reload() {
  if (page_) page_->trigger(WebPage::Action::reload);
}
void WKWebView::stopLoading() {
  if (page_) page_->trigger(WebPage::Action::stop);
}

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
  if (!page_) {
    if (completionHandler)
      foundation::MainQueue::async([error = engineError_, completionHandler = std::move(completionHandler)] {
        completionHandler(error);
      });
    return;
  }
  // The two scripts run in order, so the second reads what the first left.
  auto value = std::make_shared<QVariant>();
  page_->runJavaScript(guardedScript(script), [value](const QVariant& result) { *value = result; });
  std::weak_ptr<bool> alive = alive_;
  page_->runJavaScript(scriptStateReader(), [alive, value, completionHandler = std::move(completionHandler)](
                                                const QVariant& state) {
    if (completionHandler) completionHandler(scriptResult(*value, state, !alive.expired()));
  });
}

void WKWebView::setCustomUserAgent(const QString& userAgent) {
  customUserAgent_ = userAgent;
  if (!page_) return;
  page_->setProfileAgent(userAgent);
  if (!url()) page_->usePageForAgent(userAgent);
}

qreal WKWebView::pageZoom() const { return page_ ? page_->zoom() : 1.0; }
void WKWebView::setPageZoom(qreal zoom) {
  if (page_) page_->setZoom(zoom);
}
QIcon WKWebView::favicon() const { return page_ ? page_->icon() : QIcon(); }

void WKWebView::reportFailureLater(const foundation::Error& error) {
  std::weak_ptr<bool> alive = alive_;
  foundation::MainQueue::async([this, alive, error] {
    if (!alive.expired()) reportFailure(error);
  });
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
    page_->trigger(WebPage::Action::stop);
  });
}

void WKWebView::cancelTimeout() {
  if (timeoutTask_ == 0) return;
  foundation::MainQueue::cancel(timeoutTask_);
  timeoutTask_ = 0;
}

} // namespace webkit
