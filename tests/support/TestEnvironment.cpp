#include "TestEnvironment.h"

#include "SecondProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

std::unique_ptr<QTemporaryDir>& processHome() {
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}

std::unique_ptr<QTemporaryDir>& testHome() {
  static std::unique_ptr<QTemporaryDir> dir;
  return dir;
}

void setPath(const char* name, const QString& path) {
  QDir().mkpath(path);
  setenv(name, QFile::encodeName(path).constData(), 1);
}

void unsetOrvelSettings() {
  std::vector<std::string> names;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text(*entry);
    if (text.rfind("ORVEL_", 0) == 0) names.push_back(text.substr(0, text.find('=')));
  }
  for (const auto& name : names) unsetenv(name.c_str());
}

// HOME and the XDG folders inside `home`; the runtime folder private.
void pointHomeAt(const QString& home) {
  setPath("HOME", home);
  setPath("XDG_CONFIG_HOME", home + "/.config");
  setPath("XDG_DATA_HOME", home + "/.local/share");
  setPath("XDG_CACHE_HOME", home + "/.cache");
  setPath("XDG_STATE_HOME", home + "/.local/state");
  setPath("XDG_RUNTIME_DIR", home + "/runtime");
  QFile::setPermissions(home + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

QString temporaryHome() {
  if (testHome()) return testHome()->path();
  return processHome() ? processHome()->path() : qEnvironmentVariable("HOME");
}

void prepareProcessEnvironment() {
  // A second process (SecondProcess.h) keeps the environment of the test that started it.
  if (isSecondProcess()) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return;
  }
  unsetOrvelSettings();
  processHome() = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/orvel-test-XXXXXX");
  pointHomeAt(processHome()->path());
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("LANG", "en_US.UTF-8", 1);
  setenv("TZ", "UTC", 1);
  if (geteuid() == 0 && getenv("QTWEBENGINE_CHROMIUM_FLAGS") == nullptr)
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 1);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

void startTestHome() {
  unsetOrvelSettings();
  testHome() = std::make_unique<QTemporaryDir>(processHome()->path() + "/test-XXXXXX");
  pointHomeAt(testHome()->path());
}

void endTestHome() {
  testHome().reset();
  pointHomeAt(processHome()->path());
}

unsigned fileMode(const QString& path) {
  struct stat info {};
  if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

void replaceFolderWithFile(const QString& path) {
  QDir(path).removeRecursively();
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("Cannot put a file at %s", qPrintable(path));
}

ScopedUmask::ScopedUmask(unsigned mask) : previous_(::umask(static_cast<mode_t>(mask))) {}
ScopedUmask::~ScopedUmask() { ::umask(static_cast<mode_t>(previous_)); }

} // namespace testsupport
