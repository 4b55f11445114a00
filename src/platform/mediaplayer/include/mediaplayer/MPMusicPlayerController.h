#pragma once
// The application's own music player, on Qt Multimedia: it plays the songs of
// its queue one after the other, then stops. Qt Multimedia is in a module of
// its own, loaded when the first player is made; without it each song ends
// at once, as one that cannot be played does.

#include "mediaplayer/MPMediaItemCollection.h"

#include <QObject>

#include <memory>
#include <optional>

class QFile;

namespace mediaplayer {

class AudioPlayer;

enum class MPMusicPlaybackState { stopped, playing };

class MPMusicPlayerController : public QObject {
  Q_OBJECT

public:
  // The player of the application, created on first use on the main thread.
  static MPMusicPlayerController& applicationMusicPlayer();

  explicit MPMusicPlayerController(QObject* parent = nullptr);
  ~MPMusicPlayerController() override;

  // Replaces whatever was queued and stops what was playing.
  void setQueue(const MPMediaItemCollection& collection);
  // Plays the queue from its first song; nothing when the queue is empty.
  void play();
  void stop();

  MPMusicPlaybackState playbackState() const { return playbackState_; }
  // The song playing; none while stopped.
  std::optional<MPMediaItem> nowPlayingItem() const;

private:
  void playItem(qsizetype index);
  void startWhenLoaded();
  void mediaStatusChanged();

  // None when the media module cannot be loaded.
  std::unique_ptr<AudioPlayer> player_;
  // The file of the song playing, read by the player.
  std::unique_ptr<QFile> song_;
  QList<MPMediaItem> queue_;
  qsizetype current_ = -1;
  MPMusicPlaybackState playbackState_ = MPMusicPlaybackState::stopped;
};

} // namespace mediaplayer
