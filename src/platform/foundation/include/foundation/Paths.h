#pragma once
// Where Orvel keeps its files, after the XDG base directories. Each function
// creates the folder if it is missing.

#include <QString>

namespace foundation::Paths {

QString configDirectory();    // $XDG_CONFIG_HOME/orvel
QString dataDirectory();      // $XDG_DATA_HOME/orvel
QString cacheDirectory();     // $XDG_CACHE_HOME/orvel
QString documentsDirectory(); // $XDG_DATA_HOME/orvel/Documents
QString appGroupContainer();  // $XDG_DATA_HOME/orvel/group
QString downloadsDirectory(); // $XDG_DATA_HOME/orvel/group/Downloads
// $XDG_RUNTIME_DIR (mode 0700), or a private folder in the temporary folder.
QString runtimeDirectory();

} // namespace foundation::Paths
