#pragma once
// A song of the music library: one audio file under the library folder, its
// tags read with TagLib.

#include "mediaplayer/MPMediaItemArtwork.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace mediaplayer {

// Stable across runs: derived from the file's path relative to the library
// folder, so it survives a rescan and a move of the whole library.
using MPMediaEntityPersistentID = quint64;

class MPMediaItem {
public:
  struct Properties {
    MPMediaEntityPersistentID persistentID = 0;
    std::optional<QString> title = {};
    std::optional<QString> artist = {};
    std::optional<QString> albumTitle = {};
    std::optional<MPMediaItemArtwork> artwork = {};
    QUrl assetURL = {}; // the audio file
  };

  explicit MPMediaItem(Properties properties) : properties_(std::move(properties)) {}

  MPMediaEntityPersistentID persistentID() const { return properties_.persistentID; }
  // Absent when the file's tags do not name them.
  const std::optional<QString>& title() const { return properties_.title; }
  const std::optional<QString>& artist() const { return properties_.artist; }
  const std::optional<QString>& albumTitle() const { return properties_.albumTitle; }
  const std::optional<MPMediaItemArtwork>& artwork() const { return properties_.artwork; }
  const QUrl& assetURL() const { return properties_.assetURL; }

  // One song is one item, whatever scan it came from.
  bool operator==(const MPMediaItem& other) const { return persistentID() == other.persistentID(); }

private:
  Properties properties_;
};

inline size_t qHash(const MPMediaItem& item, size_t seed = 0) { return ::qHash(item.persistentID(), seed); }

} // namespace mediaplayer
