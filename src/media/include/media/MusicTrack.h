#pragma once
// One song of the music library as the music strip lists it.

#include "mediaplayer/MPMediaItem.h"

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

struct MusicTrack {
  QString id;         // the item's persistent identifier in decimal digits
  QString title;      // "Unknown Title" when the item has none
  QString artistName; // "Unknown Artist" when the item has none
  std::optional<QImage> artwork = {}; // rendered at 70 x 70 points; none without artwork
  mediaplayer::MPMediaItem mediaItem{mediaplayer::MPMediaItem::Properties{}}; // kept for playing

  // The artworks compare as the same image (a copy, not equal pixels).
  bool operator==(const MusicTrack& other) const;
};

size_t qHash(const MusicTrack& track, size_t seed = 0);

template <> struct std::hash<MusicTrack> {
  size_t operator()(const MusicTrack& track) const { return qHash(track); }
};
