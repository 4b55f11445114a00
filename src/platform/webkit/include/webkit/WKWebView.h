#pragma once
// A web view built on Qt WebEngine, hosted as a plain QWidget that the view
// layer positions.
//
// - The engine is a module of its own, loaded when the first view is made.
//   Where it cannot be loaded, the view stays blank, each load fails with
//   an error to the navigation delegate and each script with an error.
// - Only http and https addresses are loaded; any other is refused with an
//   error to the navigation delegate.
// - A load not finished within its request's time-out is stopped and
//   reported as timed out (time comes from the installed clock).
// - Links and scripts that ask for a new window load in this view.
// - The user agent lives in the WebEngine profile, so views use one of two
//   profiles, desktop and phone, chosen by the agent they set (an agent that
//   names a mobile device goes to the phone profile); the profile takes the
//   agent last set for it. Both keep their storage (cookies, local storage)
//   under $XDG_DATA_HOME/orvel/web/ and their HTTP cache under
//   $XDG_CACHE_HOME/orvel/web/. A view changes profile with its next load
//   (or at once while it has shown no page); its back and forward list
//   starts again then.
// - Scripts run in the page's own world, whatever its content security
//   policy, with their completion value as result, which tells a thrown
//   error (or a script that does not parse), false, no value and any other
//   value apart. A script's top-level let, const and class declarations stay
//   its own; var and function declarations become the page's globals.
// - While back and forward navigation gestures are allowed, the mouse's back
//   and forward buttons and Alt+Left and Alt+Right go back and forward (the
//   desktop's stand-in for a swipe); otherwise nothing does.

#include "webkit/URLRequest.h"
#include "webkit/WKNavigationDelegate.h"
#include "webkit/WKUIDelegate.h"

#include "foundation/Clock.h"
#include "foundation/Error.h"

#include <QIcon>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QWebEngineView;

namespace webkit {

class WebPage;

inline const QString WKErrorDomain = QStringLiteral("WKErrorDomain");
inline const QString NSURLErrorDomain = QStringLiteral("NSURLErrorDomain");
enum WKErrorCode {
  WKErrorUnknown = 1,
  WKErrorWebViewInvalidated = 3,
  WKErrorJavaScriptExceptionOccurred = 4
};
enum NSURLErrorCode {
  NSURLErrorCancelled = -999,
  NSURLErrorUnknown = -1,
  NSURLErrorTimedOut = -1001,
  NSURLErrorUnsupportedURL = -1002
};

class WKWebView : public QWidget {
public:
  explicit WKWebView(QWidget* parent = nullptr);
  ~WKWebView() override;

  void load(const URLRequest& request);
  // The page's address; none before the first load.
  std::optional<QUrl> url() const;
  bool isLoading() const { return loading_; }
  bool canGoBack() const;
  bool canGoForward() const;
  void goBack();
  void goForward();
  void reload();
  bool allowsBackForwardNavigationGestures() const { return allowsBackForwardNavigationGestures_; }
  void setAllowsBackForwardNavigationGestures(bool allows) { allowsBackForwardNavigationGestures_ = allows; }
  void stopLoading();

  // The completion runs on the main thread with the script's value (an
  // invalid QVariant for no value) or the error it threw.
  using JavaScriptCompletion = std::function<void(const foundation::Result<QVariant>&)>;
  void evaluateJavaScript(const QString& script, JavaScriptCompletion completionHandler = {});

  // Empty for the engine's own agent.
  QString customUserAgent() const { return customUserAgent_; }
  void setCustomUserAgent(const QString& userAgent);
  qreal pageZoom() const;
  void setPageZoom(qreal zoom);
  QIcon favicon() const;

  WKNavigationDelegate* navigationDelegate() const { return navigationDelegate_; }
  // Not owned; may be the view itself.
  void setNavigationDelegate(WKNavigationDelegate* delegate) { navigationDelegate_ = delegate; }
  WKUIDelegate* uiDelegate() const { return uiDelegate_; }
  void setUIDelegate(WKUIDelegate* delegate) { uiDelegate_ = delegate; }

  // The engine's view, for tests and for focus handling; none without the engine.
  QWebEngineView* qWebEngineView() const;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class Events;
  void watchForNavigationGestures(QObject* widget);
  bool handleNavigationGesture(const QEvent& event);
  void reportFailureLater(const foundation::Error& error);
  void reportFailure(const foundation::Error& error);
  void startTimeout(foundation::TimeInterval seconds);
  void cancelTimeout();

  std::unique_ptr<Events> events_;
  // None when the engine's module cannot be loaded; engineError_ says why.
  std::unique_ptr<WebPage> page_;
  foundation::Error engineError_;
  QString customUserAgent_;
  WKNavigationDelegate* navigationDelegate_ = nullptr;
  WKUIDelegate* uiDelegate_ = nullptr;
  bool allowsBackForwardNavigationGestures_ = false;
  bool loading_ = false;
  bool timedOut_ = false;
  foundation::TaskId timeoutTask_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace webkit
