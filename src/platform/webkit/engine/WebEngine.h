#pragma once
// Between WKWebView and the module that holds Qt WebEngine, loaded on first
// use: the module's entry `orvelWebEngine` gives the WebEngine, which makes
// one WebPage per view. Everything runs on the main thread.

#include <QIcon>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWebEngineView;
class QWidget;

namespace webkit {

// Only http and https addresses with a host are loaded.
inline bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// What a page tells the view that shows it.
class WebPageEvents {
public:
  virtual ~WebPageEvents() = default;
  enum class Load { started, succeeded, stopped, failed };
  virtual void loadChanged(Load load, int errorCode, const QString& errorString) = 0;
  virtual void newWindowRequested(const QUrl& url) = 0;
  virtual void closeRequested() = 0;
  virtual void urlChanged() = 0;
  virtual void iconChanged() = 0;
};

// The engine's view and its page, in one of two profiles (desktop, phone)
// chosen by the user agent.
class WebPage {
public:
  virtual ~WebPage() = default;
  virtual QWebEngineView* view() const = 0;
  virtual QWidget* widget() const = 0;
  // Sets the agent of the profile it belongs to.
  virtual void setProfileAgent(const QString& userAgent) = 0;
  // Moves to that profile, keeping the zoom; the history starts again.
  virtual void usePageForAgent(const QString& userAgent) = 0;
  virtual void load(const QUrl& url) = 0;
  virtual QUrl url() const = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  enum class Action { back, forward, reload, stop };
  virtual void trigger(Action action) = 0;
  // In the page's own world; the callback runs on the main thread.
  virtual void runJavaScript(const QString& script, std::function<void(const QVariant&)> callback) = 0;
  virtual qreal zoom() const = 0;
  virtual void setZoom(qreal zoom) = 0;
  virtual QIcon icon() const = 0;
};

class WebEngine {
public:
  // `storageFolder` and `cacheFolder` hold one folder per profile; the first
  // page fixes them for the process.
  virtual WebPage* makePage(QWidget* parent, WebPageEvents& events, const QString& storageFolder,
                            const QString& cacheFolder) = 0;

protected:
  ~WebEngine() = default;
};

using WebEngineEntry = WebEngine& (*)();
inline constexpr const char* webEngineModule = "webkit_engine";
inline constexpr const char* webEngineEntry = "orvelWebEngine";

} // namespace webkit
