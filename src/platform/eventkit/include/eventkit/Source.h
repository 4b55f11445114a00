#pragma once

#include <QString>

namespace eventkit {

// Where calendars live. On Linux a source is one store folder (a root of
// collection folders); every source is local.
struct Source {
  enum class SourceType { local };
  QString sourceIdentifier; // a hash of the folder's path
  QString title;            // the folder's path
  SourceType sourceType = SourceType::local;
  bool operator==(const Source&) const = default;
};

} // namespace eventkit
