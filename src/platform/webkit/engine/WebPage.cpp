#include "WebEngine.h"
#include "WebProfiles.h"

#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace webkit {
namespace {

// Refuses main-frame navigations to anything but http and https; keeps quiet.
class Page final : public QWebEnginePage {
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

WebPageEvents::Load loadOf(QWebEngineLoadingInfo::LoadStatus status) {
  switch (status) {
  case QWebEngineLoadingInfo::LoadStartedStatus:
    return WebPageEvents::Load::started;
  case QWebEngineLoadingInfo::LoadSucceededStatus:
    return WebPageEvents::Load::succeeded;
  case QWebEngineLoadingInfo::LoadStoppedStatus:
    return WebPageEvents::Load::stopped;
  case QWebEngineLoadingInfo::LoadFailedStatus:
    break;
  }
  return WebPageEvents::Load::failed;
}

class EnginePage final : public WebPage {
public:
  EnginePage(QWidget* parent, WebPageEvents& events) : events_(events), view_(new QWebEngineView(parent)) {
    page_ = new Page(&WebProfiles::initial(), view_);
    view_->setPage(page_);
    connectPage();
  }

  // The view goes first, so that it never shows a page being deleted.
  ~EnginePage() override {
    page_->setParent(nullptr);
    delete view_;
    delete page_;
  }

  QWebEngineView* view() const override { return view_; }
  QWidget* widget() const override { return view_; }
  void setProfileAgent(const QString& userAgent) override { WebProfiles::forAgent(userAgent); }

  void usePageForAgent(const QString& userAgent) override {
    QWebEngineProfile& profile = WebProfiles::forAgent(userAgent);
    if (page_->profile() == &profile) return;
    const qreal zoom = page_->zoomFactor();
    Page* old = page_;
    page_ = new Page(&profile, view_);
    page_->setZoomFactor(zoom);
    view_->setPage(page_);
    delete old;
    connectPage();
  }

  void load(const QUrl& url) override { page_->load(url); }
  QUrl url() const override { return page_->url(); }
  bool canGoBack() const override { return page_->history()->canGoBack(); }
  bool canGoForward() const override { return page_->history()->canGoForward(); }

  void trigger(Action action) override {
    switch (action) {
    case Action::back:
      return page_->triggerAction(QWebEnginePage::Back);
    case Action::forward:
      return page_->triggerAction(QWebEnginePage::Forward);
    case Action::reload:
      return page_->triggerAction(QWebEnginePage::Reload);
    case Action::stop:
      return page_->triggerAction(QWebEnginePage::Stop);
    }
  }

  void runJavaScript(const QString& script, std::function<void(const QVariant&)> callback) override {
    page_->runJavaScript(script, QWebEngineScript::MainWorld, std::move(callback));
  }

  qreal zoom() const override { return page_->zoomFactor(); }
  void setZoom(qreal zoom) override { page_->setZoomFactor(zoom); }
  QIcon icon() const override { return page_->icon(); }

private:
  void connectPage() {
    QObject::connect(page_, &QWebEnginePage::loadingChanged, view_, [this](const QWebEngineLoadingInfo& info) {
      events_.loadChanged(loadOf(info.status()), info.errorCode(), info.errorString());
    });
    QObject::connect(page_, &QWebEnginePage::newWindowRequested, view_,
                     [this](QWebEngineNewWindowRequest& request) {
                       if (!request.requestedUrl().isEmpty()) events_.newWindowRequested(request.requestedUrl());
                     });
    QObject::connect(page_, &QWebEnginePage::windowCloseRequested, view_, [this] { events_.closeRequested(); });
    QObject::connect(page_, &QWebEnginePage::urlChanged, view_, [this] { events_.urlChanged(); });
    QObject::connect(page_, &QWebEnginePage::iconChanged, view_, [this] { events_.iconChanged(); });
  }

  WebPageEvents& events_;
  QWebEngineView* view_;
  Page* page_;
};

class Engine final : public WebEngine {
public:
  WebPage* makePage(QWidget* parent, WebPageEvents& events, const QString& storageFolder,
                    const QString& cacheFolder) override {
    WebProfiles::useFolders(storageFolder, cacheFolder);
    return new EnginePage(parent, events);
  }
};

} // namespace
} // namespace webkit

extern "C" Q_DECL_EXPORT webkit::WebEngine& orvelWebEngine() {
  static webkit::Engine engine;
  return engine;
}
