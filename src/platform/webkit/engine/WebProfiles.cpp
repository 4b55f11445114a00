#include "WebProfiles.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

#include <cstdlib>
#include <unistd.h>

namespace webkit::WebProfiles {
namespace {

// Chromium refuses to start its sandbox as root; the flags must be set before the engine starts.
void prepareEngine() {
  if (geteuid() == 0 && std::getenv("QTWEBENGINE_CHROMIUM_FLAGS") == nullptr)
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
}

struct Folders {
  QString storage, cache;
};

Folders& folders() {
  static Folders folders;
  return folders;
}

struct Profile {
  QWebEngineProfile* profile = nullptr;
  QString engineAgent; // the agent the engine gave the profile

  QWebEngineProfile& withAgent(const QString& userAgent) {
    profile->setHttpUserAgent(userAgent.isEmpty() ? engineAgent : userAgent);
    return *profile;
  }
};

Profile& named(const QString& name) {
  static Profile desktop, phone;
  Profile& entry = name == QLatin1String("phone") ? phone : desktop;
  if (!entry.profile) {
    prepareEngine();
    // Deleted with the application, after the views and their pages.
    entry.profile = new QWebEngineProfile(name, QCoreApplication::instance());
    entry.profile->setPersistentStoragePath(folders().storage + "/" + name);
    entry.profile->setCachePath(folders().cache + "/" + name);
    entry.engineAgent = entry.profile->httpUserAgent();
  }
  return entry;
}

} // namespace

void useFolders(const QString& storageFolder, const QString& cacheFolder) {
  if (folders().storage.isEmpty()) folders() = {storageFolder, cacheFolder};
}

bool isMobileAgent(const QString& userAgent) {
  return userAgent.contains(QLatin1String("Mobile")) || userAgent.contains(QLatin1String("iPhone")) ||
         userAgent.contains(QLatin1String("Android"));
}

QWebEngineProfile& forAgent(const QString& userAgent) {
  return named(isMobileAgent(userAgent) ? QStringLiteral("phone") : QStringLiteral("desktop"))
      .withAgent(userAgent);
}

QWebEngineProfile& initial() { return *named(QStringLiteral("desktop")).profile; }

} // namespace webkit::WebProfiles
