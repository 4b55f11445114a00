#include "mediaplayer/MPMusicPlayerController.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <QPointer>

namespace mediaplayer {

MPMusicPlayerController& MPMusicPlayerController::applicationMusicPlayer() {
  // Owned by the application object, so it goes before Qt Multimedia does.
  static QPointer<MPMusicPlayerController> player;
  if (!player) player = new MPMusicPlayerController(QCoreApplication::instance());
  return *player;
}

MPMusicPlayerController::MPMusicPlayerController(QObject* parent)
    : QObject(parent), player_(new QMediaPlayer(this)), audioOutput_(new QAudioOutput(this)) {
  player_->setAudioOutput(audioOutput_);
  connect(player_, &QMediaPlayer::mediaStatusChanged, this, &MPMusicPlayerController::mediaStatusChanged);
  // A song that cannot be played ends as if it had been played through.
  connect(player_, &QMediaPlayer::errorOccurred, this, [this] {
    if (current_ >= 0) playItem(current_ + 1);
  });
}

MPMusicPlayerController::~MPMusicPlayerController() = default;

void MPMusicPlayerController::setQueue(const MPMediaItemCollection& collection) {
  stop();
  queue_ = collection.items();
}

void MPMusicPlayerController::play() {
  if (playbackState_ == MPMusicPlaybackState::playing) return;
  playItem(0);
}

void MPMusicPlayerController::stop() { playItem(queue_.size()); }

std::optional<MPMediaItem> MPMusicPlayerController::nowPlayingItem() const {
  if (current_ < 0) return std::nullopt;
  return queue_[current_];
}

// Plays the song at `index` of the queue; past its end, stops.
void MPMusicPlayerController::playItem(qsizetype index) {
  if (index >= queue_.size()) {
    current_ = -1;
    playbackState_ = MPMusicPlaybackState::stopped;
    player_->stop();
    player_->setSource(QUrl());
    return;
  }
  current_ = index;
  playbackState_ = MPMusicPlaybackState::playing;
  player_->setSource(queue_[index].assetURL());
  player_->play();
}

void MPMusicPlayerController::mediaStatusChanged() {
  if (player_->mediaStatus() == QMediaPlayer::EndOfMedia && current_ >= 0) playItem(current_ + 1);
}

} // namespace mediaplayer
