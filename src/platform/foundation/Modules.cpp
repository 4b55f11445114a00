/*
 * Finds a module's shared library in a list of folders, loads it and returns the address of a
 * named entry. Outcomes, failures included, are cached by module and entry, so an absent module is
 * searched for and logged once until the folders change. One mutex guards the folder list and the
 * cache, and ScopedFolders empties the cache at both ends of its life.
 */
#include "foundation/Modules.h"

#include "foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <map>
#include <mutex>
#include <optional>

namespace foundation::Modules {
namespace {

struct Registry {
  std::mutex mutex;
  std::optional<QStringList> folders; // none: the fixed ones
  std::map<QString, Result<void*>> entries; // by module and entry name
};

Registry& registry() {
  static Registry registry;
  return registry;
}

QStringList fixedFolders() {
  // The link leads to the running binary, so the installed folder is found whatever the working
  // directory is. It is searched before the build folder.
  const QString executable = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
  QStringList folders;
  if (!executable.isEmpty())
    folders << QDir::cleanPath(QFileInfo(executable).absolutePath() + "/" + ORVEL_INSTALLED_MODULE_FOLDER);
  folders << QStringLiteral(ORVEL_BUILD_MODULE_FOLDER);
  return folders;
}

Result<void*> load(const QString& name, const char* entry, const QStringList& folders) {
  const QString fileName = "lib" + name + ".so";
  for (const QString& folder : folders) {
    const QString path = folder + "/" + fileName;
    // The first folder that has the file decides: if loading fails there, later folders are not
    // tried.
    if (!QFileInfo::exists(path)) continue;
    // Destroying a QLibrary does not unload the library, so the returned address stays usable.
    QLibrary library(path);
    if (!library.load())
      return Error{ModuleErrorDomain, 2, QStringLiteral("The module %1 could not be loaded: %2")
                                             .arg(name, embeddedPrivate(library.errorString()))};
    if (void* function = reinterpret_cast<void*>(library.resolve(entry))) return function;
    return Error{ModuleErrorDomain, 3,
                 QStringLiteral("The module %1 has no entry %2.").arg(name, QString::fromLatin1(entry))};
  }
  return Error{ModuleErrorDomain, 1, QStringLiteral("The module %1 is not installed.").arg(name)};
}

} // namespace

Result<void*> entryPoint(const QString& name, const char* entry) {
  Registry& modules = registry();
  // Held during the load, so that threads asking for the same entry load it once. Code that runs
  // while a module loads must not call back into this registry, as the mutex is not recursive.
  std::lock_guard lock(modules.mutex);
  const QString key = name + u':' + QString::fromLatin1(entry);
  if (auto found = modules.entries.find(key); found != modules.entries.end()) return found->second;
  Result<void*> result = load(name, entry, modules.folders.value_or(fixedFolders()));
  if (!result) logLine("Module unavailable: ", result.error().message);
  modules.entries.emplace(key, result);
  return result;
}

QStringList folders() {
  Registry& modules = registry();
  std::lock_guard lock(modules.mutex);
  return modules.folders.value_or(fixedFolders());
}

ScopedFolders::ScopedFolders(QStringList folders) {
  Registry& modules = registry();
  std::lock_guard lock(modules.mutex);
  modules.folders = std::move(folders);
  modules.entries.clear();
}

ScopedFolders::~ScopedFolders() {
  Registry& modules = registry();
  std::lock_guard lock(modules.mutex);
  // Overrides do not stack: this returns to the fixed folders.
  modules.folders.reset();
  modules.entries.clear();
}

} // namespace foundation::Modules
