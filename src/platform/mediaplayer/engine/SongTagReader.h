#pragma once
// What the library reads from one audio file with TagLib.

#include "MediaEngine.h"

namespace mediaplayer {

// The file's tags; none when TagLib cannot read the file as audio.
std::optional<SongTags> readTags(const QString& path);
// Only the picture, for artwork asked for after the scan.
std::optional<QByteArray> readPicture(const QString& path);

} // namespace mediaplayer
