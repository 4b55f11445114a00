#pragma once
// What the library reads from one audio file with TagLib.

#include <QByteArray>
#include <QString>

#include <optional>

namespace mediaplayer {

struct SongTags {
  std::optional<QString> title;
  std::optional<QString> artist;
  std::optional<QString> albumTitle;
  std::optional<QByteArray> artwork; // the encoded picture
};

// Whether the file's name marks a kind of audio file the library reads.
bool isSongFileName(const QString& fileName);
// The file's tags; none when TagLib cannot read the file as audio.
std::optional<SongTags> readSongTags(const QString& path);
// Only the picture, for artwork asked for after the scan.
std::optional<QByteArray> readArtwork(const QString& path);

} // namespace mediaplayer
