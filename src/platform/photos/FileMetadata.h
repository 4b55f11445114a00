#pragma once
// What the index keeps of a file: its kind, times and creation date, and the
// PNG form of a saved image with its creation date in EXIF.

#include "foundation/Error.h"
#include "photos/Asset.h"

#include <QImage>

#include <optional>

namespace photos {

// Images and videos by file name extension; unknown for anything else.
MediaType mediaTypeForFileName(const QString& fileName);

// The file times that tell whether a file changed since it was indexed.
struct FileStamp {
  qint64 size = 0;
  qint64 modificationNanoseconds = 0;
  qint64 statusChangeNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

struct FileTimes {
  FileStamp stamp;
  std::optional<foundation::Date> birthTime;
  foundation::Date modificationTime;
};

std::optional<FileTimes> readFileTimes(const QString& path);

// EXIF DateTimeOriginal with SubSecTimeOriginal and OffsetTimeOriginal; a
// date without an offset is read in the local time zone.
std::optional<foundation::Date> exifCreationDate(const QString& path);

foundation::Date creationDate(const QString& path, MediaType mediaType, const FileTimes& times);

// The image as PNG with `date` as its EXIF original date.
foundation::Result<QByteArray> pngWithCreationDate(const QImage& image, foundation::Date date);

} // namespace photos
