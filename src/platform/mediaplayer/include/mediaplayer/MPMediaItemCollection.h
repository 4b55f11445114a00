#pragma once
// An ordered set of songs, the queue of a music player.

#include "mediaplayer/MPMediaItem.h"

#include <QList>

namespace mediaplayer {

class MPMediaItemCollection {
public:
  explicit MPMediaItemCollection(QList<MPMediaItem> items) : items_(std::move(items)) {}
  const QList<MPMediaItem>& items() const { return items_; }

private:
  QList<MPMediaItem> items_;
};

} // namespace mediaplayer
