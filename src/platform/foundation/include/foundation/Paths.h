#pragma once
// Where Orvel keeps its files, after the XDG base directories. Each function
// creates the folder if it is missing.

#include "foundation/Error.h"

#include <QString>

namespace foundation::Paths {

QString configDirectory();    // $XDG_CONFIG_HOME/orvel
QString dataDirectory();      // $XDG_DATA_HOME/orvel
QString cacheDirectory();     // $XDG_CACHE_HOME/orvel
QString documentsDirectory(); // $XDG_DATA_HOME/orvel/Documents
QString appGroupContainer();  // $XDG_DATA_HOME/orvel/group
QString downloadsDirectory(); // $XDG_DATA_HOME/orvel/group/Downloads
// $XDG_RUNTIME_DIR (the user's, mode 0700), else orvel-runtime-<uid> in the
// temporary folder: created with mode 0700, and refused with an error unless
// it is a folder (not a symbolic link) of this user's with that mode.
Result<QString> runtimeDirectory();

} // namespace foundation::Paths
