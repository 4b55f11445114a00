#pragma once
// A query of the music library's songs. The folder is read on a worker
// thread and the answer handed to the main queue.

#include "mediaplayer/MPMediaItem.h"

#include <QList>
#include <QSize>

#include <functional>
#include <optional>

namespace mediaplayer {

class MPMediaQuery {
public:
  // All songs of the library.
  static MPMediaQuery songs() { return MPMediaQuery(); }

  // Artwork is rendered at this size (points) during the scan, so that
  // artwork()->image(size) returns at once on the main thread.
  QSize artworkSizeToPrepare;

  // The songs sorted by title (untitled ones last), then artist and path; no
  // list (nullopt) while access to the library is not authorized. Files that
  // are not audio files with readable tags are left out.
  void loadItems(std::function<void(std::optional<QList<MPMediaItem>>)> completion) const;

private:
  MPMediaQuery() = default;
};

} // namespace mediaplayer
