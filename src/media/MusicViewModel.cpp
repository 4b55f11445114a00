#include "media/MusicViewModel.h"

#include "foundation/Log.h"
#include "mediaplayer/MPMediaLibrary.h"
#include "mediaplayer/MPMediaQuery.h"
#include "mediaplayer/MPMusicPlayerController.h"

using foundation::logLine;
using foundation::Private;
using mediaplayer::MPMediaItem;

namespace {

// The size of a track card's artwork, prepared while the library is read.
const QSize artworkSize(70, 70);

QString titleOf(const MPMediaItem& item) { return item.title().value_or(QStringLiteral("Unknown Title")); }

QString artistOf(const MPMediaItem& item) { return item.artist().value_or(QStringLiteral("Unknown Artist")); }

std::optional<QImage> artworkOf(const MPMediaItem& item) {
  if (!item.artwork()) return std::nullopt;
  QImage image = item.artwork()->image(artworkSize);
  if (image.isNull()) return std::nullopt;
  return image;
}

MusicTrack musicTrack(const MPMediaItem& item) {
  return {QString::number(item.persistentID()), titleOf(item), artistOf(item), artworkOf(item), item};
}

} // namespace

MusicViewModel::MusicViewModel() { requestMediaLibraryAuthorization(); }

void MusicViewModel::requestMediaLibraryAuthorization() {
  mediaplayer::MPMediaLibrary::requestAuthorization(
      [this, alive = std::weak_ptr<bool>(alive_)](mediaplayer::MPMediaLibraryAuthorizationStatus status) {
        if (!alive.lock()) return;
        if (status == mediaplayer::MPMediaLibraryAuthorizationStatus::authorized)
          fetchLocalSongs();
        else
          logLine("Media library access not authorized");
      });
}

void MusicViewModel::fetchLocalSongs() {
  // A call during a scan joins it: the scan under way gives the list.
  if (scanning_) return;
  scanning_ = true;
  mediaplayer::MPMediaQuery query = mediaplayer::MPMediaQuery::songs();
  query.artworkSizeToPrepare = artworkSize;
  query.loadItems([this, alive = std::weak_ptr<bool>(alive_)](std::optional<QList<MPMediaItem>> items) {
    if (!alive.lock()) return;
    scanning_ = false;
    std::vector<MusicTrack> songs;
    if (items) {
      songs.reserve(size_t(items->size()));
      for (const MPMediaItem& item : *items) songs.push_back(musicTrack(item));
    }
    tracks = std::move(songs);
  });
}

void MusicViewModel::updateNowPlaying() {
  const auto item = mediaplayer::MPMusicPlayerController::applicationMusicPlayer().nowPlayingItem();
  currentSongTitle = item ? titleOf(*item) + " - " + artistOf(*item) : QString();
}

void MusicViewModel::addTrackToOrvel(const MusicTrack& track) {
  logLine("User tapped track: ", Private(track.title), " by ", Private(track.artistName));
}
