#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation::Paths {
namespace {

QString ensure(const QString& path) {
  QDir().mkpath(path);
  return path;
}

Error unusableFolder(const QString& path, const QString& why) {
  return Error{QStringLiteral("NSCocoaErrorDomain"), EACCES,
               QStringLiteral("The private runtime folder %1 cannot be used: %2.").arg(path, why)};
}

// A folder in a place others may write to, used only while it is a real
// folder (no symbolic link) of this user's with mode 0700.
Result<QString> privateFolder(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  if (::mkdir(name.constData(), S_IRWXU) == 0) {
    ::chmod(name.constData(), S_IRWXU); // whatever the umask took away
  } else if (errno != EEXIST) {
    return unusableFolder(path, QString::fromLocal8Bit(std::strerror(errno)));
  }
  struct stat info {};
  if (::lstat(name.constData(), &info) != 0)
    return unusableFolder(path, QString::fromLocal8Bit(std::strerror(errno)));
  if (!S_ISDIR(info.st_mode))
    return unusableFolder(path, QStringLiteral("it is a symbolic link or not a folder"));
  if (info.st_uid != ::geteuid())
    return unusableFolder(path, QStringLiteral("it belongs to user %1").arg(info.st_uid));
  if ((info.st_mode & 07777) != S_IRWXU)
    return unusableFolder(
        path, QStringLiteral("its mode is %1, not 0700").arg(info.st_mode & 07777, 4, 8, QChar('0')));
  return path;
}

} // namespace

QString configDirectory() {
  return ensure(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/orvel");
}

QString dataDirectory() {
  return ensure(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/orvel");
}

QString cacheDirectory() {
  return ensure(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/orvel");
}

QString documentsDirectory() { return ensure(dataDirectory() + "/Documents"); }

QString appGroupContainer() { return ensure(dataDirectory() + "/group"); }

QString downloadsDirectory() { return ensure(appGroupContainer() + "/Downloads"); }

Result<QString> runtimeDirectory() {
  // Qt hands out $XDG_RUNTIME_DIR, or its own fallback, only when the user
  // owns it with mode 0700; nothing otherwise.
  const QString path = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!path.isEmpty()) return ensure(path);
  return privateFolder(QDir::tempPath() + "/orvel-runtime-" + QString::number(::geteuid()));
}

} // namespace foundation::Paths
