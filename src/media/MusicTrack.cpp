#include "media/MusicTrack.h"

namespace {

bool sameArtwork(const std::optional<QImage>& a, const std::optional<QImage>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || a->cacheKey() == b->cacheKey();
}

} // namespace

bool MusicTrack::operator==(const MusicTrack& other) const {
  return id == other.id && title == other.title && artistName == other.artistName &&
         sameArtwork(artwork, other.artwork) && mediaItem == other.mediaItem;
}

size_t qHash(const MusicTrack& track, size_t seed) {
  seed = qHash(track.id, seed);
  seed = qHash(track.title, seed);
  seed = qHash(track.artistName, seed);
  seed = qHash(track.artwork.has_value(), seed);
  if (track.artwork) seed = qHash(track.artwork->cacheKey(), seed);
  return qHash(track.mediaItem, seed);
}
