#include "uikit/UIApplication.h"

#include "uikit/UIResponder.h"
#include "uikit/UIWindow.h"
#include "uikit/UIWindowScene.h"

#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace uikit {
namespace {

UIApplication* running = nullptr;

QString folderSetting(const QString& name, const QString& defaultFolder) {
  const QString folder = foundation::Settings::value(name, defaultFolder);
  QDir().mkpath(folder);
  return folder;
}

// The settings file, created by the first read of a setting if it is missing.
QString settingsFile() {
  foundation::Settings::value(QStringLiteral("deviceIdiom"));
  return foundation::Settings::filePath();
}

// The local file or folder that stands for a privacy pane of the system settings.
QUrl privacyPaneLocation(const QUrl& paneURL) {
  const QString query = paneURL.query();
  QString path;
  if (query == QLatin1String("Privacy_Photos"))
    path = folderSetting(QStringLiteral("picturesFolder"),
                         QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
  else if (query == QLatin1String("Privacy_Calendars"))
    path =
        folderSetting(QStringLiteral("calendarsFolder"), foundation::Paths::dataDirectory() + "/calendars");
  else if (query == QLatin1String("Privacy_Reminders"))
    path =
        folderSetting(QStringLiteral("remindersFolder"), foundation::Paths::dataDirectory() + "/reminders");
  else
    path = settingsFile();
  return QUrl::fromLocalFile(path);
}

// What opening `url` hands to the desktop, or an empty URL for one that is refused.
QUrl desktopURL(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
      scheme == QLatin1String("mailto"))
    return url.host().isEmpty() && scheme != QLatin1String("mailto") ? QUrl() : url;
  if (scheme == QLatin1String("x-apple.systempreferences")) return privacyPaneLocation(url);
  if (url.toString() == UIApplication::openSettingsURLString) return QUrl::fromLocalFile(settingsFile());
  return {};
}

// SIGTERM reaches the event loop through a socket pair: the handler only
// writes a byte, and the loop tells the delegate.
int terminationSockets[2] = {-1, -1};

void terminationRequested(int) {
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = ::write(terminationSockets[0], &byte, 1);
}

} // namespace

void UIApplication::handleTermination() {
  QCoreApplication* parent = QCoreApplication::instance();
  if (!parent || terminationSockets[0] >= 0) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationSockets) != 0) return;
  auto* notifier = new QSocketNotifier(terminationSockets[1], QSocketNotifier::Read, parent);
  QObject::connect(notifier, &QSocketNotifier::activated, parent, [&application = *this, notifier] {
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(terminationSockets[1], &byte, 1);
    notifier->setEnabled(false);
    const auto finished = [] { QCoreApplication::exit(0); };
    if (UIApplicationDelegate* delegate = application.delegate())
      delegate->applicationWillTerminate(application, finished);
    else
      finished();
  });
  struct sigaction action = {};
  action.sa_handler = terminationRequested;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, nullptr);
}

UIApplication& UIApplication::shared() {
  if (running) return *running;
  static UIApplication standalone(nullptr);
  return standalone;
}

UIApplication::UIApplication(UIApplicationDelegate* delegate) : delegate_(delegate), previous_(running) {
  running = this;
}

UIApplication::~UIApplication() {
  if (running == this) running = previous_;
}

std::vector<UIScene*> UIApplication::connectedScenes() const {
  std::vector<UIScene*> scenes;
  for (const auto& scene : scenes_) scenes.push_back(scene.get());
  return scenes;
}

UIWindowScene& UIApplication::connectWindowScene(QScreen* screen) {
  auto scene = std::make_unique<UIWindowScene>(UIScreen(screen));
  UIWindowScene& added = *scene;
  scenes_.push_back(std::move(scene));
  return added;
}

bool UIApplication::finishLaunching(const LaunchOptions& launchOptions) {
  const bool launched = delegate_ && delegate_->didFinishLaunchingWithOptions(*this, launchOptions);
  menuBuilder_ = std::make_unique<UIMenuBuilder>();
  if (auto* responder = dynamic_cast<UIResponder*>(delegate_)) responder->buildMenu(*menuBuilder_);
  for (const auto& scene : scenes_)
    if (auto* windowScene = dynamic_cast<UIWindowScene*>(scene.get()))
      for (UIWindow* window : windowScene->windows()) window->setMenuBar(menuBuilder_->root());
  return launched;
}

bool UIApplication::hasWindow() const {
  for (const auto& scene : scenes_)
    if (auto* windowScene = dynamic_cast<UIWindowScene*>(scene.get());
        windowScene && !windowScene->windows().empty())
      return true;
  return false;
}

bool UIApplication::canOpenURL(const QUrl& url) const { return !desktopURL(url).isEmpty(); }

void UIApplication::open(const QUrl& url, std::function<void(bool)> completionHandler) {
  const QUrl target = desktopURL(url);
  const bool opened = !target.isEmpty() && QDesktopServices::openUrl(target);
  if (completionHandler)
    foundation::MainQueue::async([completionHandler, opened] { completionHandler(opened); });
}

bool UIApplication::sendAction(UIResponderAction action, UIResponder* target, const void*, const void*) {
  switch (action) {
  case UIResponderAction::resignFirstResponder:
    if (target) return target->resignFirstResponder();
    bool resigned = false;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (QWidget* focused = window->focusWidget()) {
        focused->clearFocus();
        resigned = true;
      }
    return resigned;
  }
  return false;
}

int UIApplicationMain(int argc, char** argv, const ApplicationIdentity& identity,
                      const std::function<std::unique_ptr<UIApplicationDelegate>()>& makeDelegate) {
  // Qt WebEngine shares OpenGL contexts with the widgets; this must precede the QApplication.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication qtApplication(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("orvel"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvel"));
  QGuiApplication::setDesktopFileName(identity.desktopFileName);
  QGuiApplication::setWindowIcon(
      QIcon::fromTheme(identity.desktopFileName, QIcon(QPixmap::fromImage(identity.icon()))));
  std::unique_ptr<UIApplicationDelegate> delegate = makeDelegate();
  UIApplication application(delegate.get());
  application.connectWindowScene(QGuiApplication::primaryScreen());
  application.handleTermination();
  const bool launched = application.finishLaunching();
  if (!launched && !application.hasWindow()) return 1;
  return qtApplication.exec();
}

} // namespace uikit
