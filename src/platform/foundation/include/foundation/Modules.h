#pragma once
// The program's own modules: shared libraries around the heavy libraries
// (the web engine, text recognition, the music player), loaded on first use
// instead of at process start, so that a launch does not pay for them.
//
// A module is looked for only in fixed folders: the installed one beside the
// executable (../lib/orvel from the executable's folder), then the build's
// own output folder. Never in a folder the environment or the current
// directory chooses. A loaded module stays loaded for the process's life.

#include "foundation/Error.h"

#include <QString>
#include <QStringList>

namespace foundation::Modules {

inline const QString ModuleErrorDomain = QStringLiteral("OrvelModuleErrorDomain");

// The function `entry` (extern "C") of the module `name` (the file
// lib<name>.so), loading the module on first use; thread-safe. A module that
// cannot be loaded gives the same error each time and is logged once.
Result<void*> entryPoint(const QString& name, const char* entry);

// The folders searched, in order.
QStringList folders();

// For tests: searches `folders` instead while it lives, forgetting what was
// found before (modules already loaded stay loaded).
class ScopedFolders {
public:
  explicit ScopedFolders(QStringList folders);
  ~ScopedFolders();
  ScopedFolders(const ScopedFolders&) = delete;
  ScopedFolders& operator=(const ScopedFolders&) = delete;
};

} // namespace foundation::Modules
