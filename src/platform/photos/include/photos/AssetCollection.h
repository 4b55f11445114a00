#pragma once
// An album: one top-level sub-folder of the library folder. Folders nested
// deeper belong to the album that holds them.

#include <QString>

namespace photos {

struct AssetCollection {
  QString localIdentifier; // derived from the folder name, stable across runs
  QString localizedTitle;  // the folder name

  bool operator==(const AssetCollection&) const = default;
};

} // namespace photos
