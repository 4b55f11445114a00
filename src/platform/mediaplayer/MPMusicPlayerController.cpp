#include "mediaplayer/MPMusicPlayerController.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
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

// The player goes before the file it reads.
MPMusicPlayerController::~MPMusicPlayerController() { delete player_; }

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
//
// Qt's GStreamer backend links the audio output from the decoder's thread,
// which waits for the pipeline; a seek from this thread (setting a source
// makes one, and so does stopping a song that plays) waits for that thread:
// both froze. So the song is read through a file of ours, which the backend
// reads on this thread: nothing is decoded before setting the source returns.
// And it plays only once loaded, when its output is linked, so stopping a
// song that is still loading does not seek either.
void MPMusicPlayerController::playItem(qsizetype index) {
  if (index >= queue_.size()) {
    current_ = -1;
    playbackState_ = MPMusicPlaybackState::stopped;
    player_->stop();
    player_->setSource(QUrl());
    song_.reset();
    return;
  }
  const QUrl& url = queue_[index].assetURL();
  auto song = std::make_unique<QFile>(url.toLocalFile());
  // A song that cannot be read ends at once.
  if (!song->open(QIODevice::ReadOnly)) return playItem(index + 1);
  current_ = index;
  playbackState_ = MPMusicPlaybackState::playing;
  player_->setSourceDevice(song.get(), url);
  song_ = std::move(song);
  startWhenLoaded();
}

void MPMusicPlayerController::startWhenLoaded() {
  const auto status = player_->mediaStatus();
  if (current_ >= 0 && (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) &&
      player_->playbackState() != QMediaPlayer::PlayingState)
    player_->play();
}

void MPMusicPlayerController::mediaStatusChanged() {
  if (player_->mediaStatus() == QMediaPlayer::EndOfMedia && current_ >= 0) playItem(current_ + 1);
  else startWhenLoaded();
}

} // namespace mediaplayer
