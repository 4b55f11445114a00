#pragma once
// One item of the photo library: a picture or video file below the library
// folder (see PhotoLibrary.h).
//
// `localIdentifier` is derived from the file's path relative to the library
// folder (a name-based UUID of that path), so it is the same on every run and
// after the index is rebuilt, and does not change when the file is edited.
// Moving or renaming the file makes it a new asset, as the folder is the
// library.

#include "foundation/Date.h"

#include <QString>

#include <vector>

namespace photos {

enum class MediaType { unknown = 0, image = 1, video = 2, audio = 3 };

struct Asset {
  QString localIdentifier;
  MediaType mediaType = MediaType::unknown;
  // EXIF DateTimeOriginal (with OffsetTimeOriginal and SubSecTimeOriginal),
  // else the file's birth time, else its modification time.
  foundation::Date creationDate;
  // The file's modification time: a new value means new pixels.
  foundation::Date modificationDate;
  QString originalFilename;
  // The top-level sub-folder holding the file, empty for files at the top.
  QString albumName;
  QString filePath; // absolute

  bool operator==(const Asset&) const = default;
};

// What the library keeps of an asset's file. Each asset has exactly one.
struct AssetResource {
  QString originalFilename;

  static std::vector<AssetResource> assetResources(const Asset& asset);
};

size_t qHash(const Asset& asset, size_t seed = 0);

} // namespace photos
