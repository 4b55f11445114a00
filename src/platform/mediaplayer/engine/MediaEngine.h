#pragma once
// Between the music library and player and the module that holds TagLib and
// Qt Multimedia, loaded on first use: the module's entry `orvelMediaEngine`
// gives the MediaEngine.

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QIODevice;

namespace mediaplayer {

struct SongTags {
  std::optional<QString> title;
  std::optional<QString> artist;
  std::optional<QString> albumTitle;
  std::optional<QByteArray> artwork; // the encoded picture
};

// One song at a time, on the main thread.
class AudioPlayer {
public:
  virtual ~AudioPlayer() = default;
  // Reads the song from `device` (kept open by the caller while it plays).
  virtual void setSource(QIODevice* device, const QUrl& url) = 0;
  // Stops and lets go of the source.
  virtual void clearSource() = 0;
  virtual void play() = 0;
  // The song is loaded (or buffered) and so can start.
  virtual bool isLoaded() const = 0;
  virtual bool isPlaying() const = 0;
  virtual bool isAtEnd() const = 0;
};

class MediaEngine {
public:
  // The file's tags; none when it cannot be read as audio. Any thread.
  virtual std::optional<SongTags> readSongTags(const QString& path) const = 0;
  // Only the picture. Any thread.
  virtual std::optional<QByteArray> readArtwork(const QString& path) const = 0;
  // `statusChanged` runs when the song's loading state changes, `failed` when
  // it cannot be played.
  virtual AudioPlayer* makePlayer(std::function<void()> statusChanged, std::function<void()> failed) const = 0;

protected:
  ~MediaEngine() = default;
};

using MediaEngineEntry = const MediaEngine& (*)();
inline constexpr const char* mediaEngineModule = "mediaplayer_engine";
inline constexpr const char* mediaEngineEntry = "orvelMediaEngine";

} // namespace mediaplayer
