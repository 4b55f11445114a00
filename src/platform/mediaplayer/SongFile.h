#pragma once
// What the library reads from one audio file, through the media module.

#include "MediaEngine.h"

namespace mediaplayer {

// Whether the file's name marks a kind of audio file the library reads.
bool isSongFileName(const QString& fileName);
// The media module; none, after logging why once, when it cannot be loaded.
const MediaEngine* mediaEngine();
// The file's tags; none when the file cannot be read as audio.
std::optional<SongTags> readSongTags(const QString& path);
// Only the picture, for artwork asked for after the scan.
std::optional<QByteArray> readArtwork(const QString& path);

} // namespace mediaplayer
