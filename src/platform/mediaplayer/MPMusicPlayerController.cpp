#include "mediaplayer/MPMusicPlayerController.h"

#include "SongFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

namespace mediaplayer {

MPMusicPlayerController& MPMusicPlayerController::applicationMusicPlayer() {
  // Owned by the application object, so it goes before Qt Multimedia does.
  static QPointer<MPMusicPlayerController> player;
  if (!player) player = new MPMusicPlayerController(QCoreApplication::instance());
  return *player;
}

MPMusicPlayerController::MPMusicPlayerController(QObject* parent) : QObject(parent) {
  const MediaEngine* engine = mediaEngine();
  if (!engine) return;
  // A song that cannot be played ends as if it had been played through.
  player_.reset(engine->makePlayer([this] { mediaStatusChanged(); },
                                   [this] {
                                     if (current_ >= 0) playItem(current_ + 1);
                                   }));
}

// The player goes before the file it reads.
MPMusicPlayerController::~MPMusicPlayerController() { player_.reset(); }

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
  if (index >= queue_.size() || !player_) {
    current_ = -1;
    playbackState_ = MPMusicPlaybackState::stopped;
    if (player_) player_->clearSource();
    song_.reset();
    return;
  }
  const QUrl& url = queue_[index].assetURL();
  auto song = std::make_unique<QFile>(url.toLocalFile());
  // A song that cannot be read ends at once.
  if (!song->open(QIODevice::ReadOnly)) return playItem(index + 1);
  current_ = index;
  playbackState_ = MPMusicPlaybackState::playing;
  player_->setSource(song.get(), url);
  song_ = std::move(song);
  startWhenLoaded();
}

void MPMusicPlayerController::startWhenLoaded() {
  if (current_ >= 0 && player_->isLoaded() && !player_->isPlaying()) player_->play();
}

void MPMusicPlayerController::mediaStatusChanged() {
  if (player_->isAtEnd() && current_ >= 0) playItem(current_ + 1);
  else startWhenLoaded();
}

} // namespace mediaplayer
