/*
 * Recognizes song files by suffix and forwards tag and artwork reading to the media module.
 * Without the module both readers answer none, just as for an unreadable file, so a scan then
 * yields no songs.
 */
#include "SongFile.h"

#include "foundation/Modules.h"

#include <QFileInfo>
#include <QStringList>

namespace mediaplayer {

bool isSongFileName(const QString& fileName) {
  static const QStringList suffixes{"mp3", "flac", "m4a", "ogg", "oga", "opus"};
  // Only the part after the last dot counts, in any case: "Song.live.MP3" matches as "mp3".
  return suffixes.contains(QFileInfo(fileName).suffix().toLower());
}

const MediaEngine* mediaEngine() {
  const auto entry = foundation::Modules::entryPoint(mediaEngineModule, mediaEngineEntry);
  if (!entry) return nullptr;
  return &reinterpret_cast<MediaEngineEntry>(entry.value())();
}

std::optional<SongTags> readSongTags(const QString& path) {
  const MediaEngine* engine = mediaEngine();
  if (!engine) return std::nullopt;
  return engine->readSongTags(path);
}

std::optional<QByteArray> readArtwork(const QString& path) {
  const MediaEngine* engine = mediaEngine();
  if (!engine) return std::nullopt;
  return engine->readArtwork(path);
}

} // namespace mediaplayer
