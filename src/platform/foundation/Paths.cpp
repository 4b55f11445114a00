#include "foundation/Paths.h"

#include <QDir>
#include <QStandardPaths>

namespace foundation::Paths {
namespace {

QString ensure(const QString& path) {
  QDir().mkpath(path);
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

QString runtimeDirectory() {
  const QString path = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return ensure(path.isEmpty() ? QDir::tempPath() + "/orvel-runtime" : path);
}

} // namespace foundation::Paths
