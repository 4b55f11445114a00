/*
 * Implements the media engine on QMediaPlayer and the tag reader, and exports the function through
 * which the module is entered. Tag and picture reads pass straight to the reader. Each player is a
 * separate object that reports loading changes and errors through the two callbacks given when it
 * is made.
 */
#include "MediaEngine.h"
#include "SongTagReader.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QObject>

namespace mediaplayer {
namespace {

class MultimediaPlayer final : public AudioPlayer {
public:
  MultimediaPlayer(std::function<void()> statusChanged, std::function<void()> failed) {
    player_.setAudioOutput(&audioOutput_);
    // The player is also the context object, so the connection ends with it and the callback runs
    // on its thread.
    QObject::connect(&player_, &QMediaPlayer::mediaStatusChanged, &player_, std::move(statusChanged));
    QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_, std::move(failed));
  }

  void setSource(QIODevice* device, const QUrl& url) override { player_.setSourceDevice(device, url); }
  void clearSource() override {
    player_.stop();
    // An empty URL makes the player drop its media and cease reading, so the caller can then close
    // the device.
    player_.setSource(QUrl());
  }
  void play() override { player_.play(); }
  bool isLoaded() const override {
    const auto status = player_.mediaStatus();
    // At the end of the song the status is neither of these, so a finished song does not count as
    // loaded.
    return status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia;
  }
  bool isPlaying() const override { return player_.playbackState() == QMediaPlayer::PlayingState; }
  bool isAtEnd() const override { return player_.mediaStatus() == QMediaPlayer::EndOfMedia; }

private:
  // The player goes before its output.
  QAudioOutput audioOutput_;
  QMediaPlayer player_;
};

class Engine final : public MediaEngine {
public:
  std::optional<SongTags> readSongTags(const QString& path) const override {
    return readTags(path);
  }
  std::optional<QByteArray> readArtwork(const QString& path) const override {
    return readPicture(path);
  }
  AudioPlayer* makePlayer(std::function<void()> statusChanged, std::function<void()> failed) const override {
    // Ownership passes to the caller.
    return new MultimediaPlayer(std::move(statusChanged), std::move(failed));
  }
};

} // namespace
} // namespace mediaplayer

// C linkage keeps the name unmangled, so that it can be looked up as the string in
// mediaEngineEntry.
extern "C" Q_DECL_EXPORT const mediaplayer::MediaEngine& orvelMediaEngine() {
  static const mediaplayer::Engine engine;
  return engine;
}
