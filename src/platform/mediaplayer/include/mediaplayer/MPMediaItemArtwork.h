#pragma once
// The picture embedded in a song file (its front cover where there are
// several), rendered at the sizes asked for.

#include <QImage>
#include <QSize>

#include <memory>

namespace mediaplayer {

struct ArtworkSource;

class MPMediaItemArtwork {
public:
  explicit MPMediaItemArtwork(std::shared_ptr<ArtworkSource> source) : source_(std::move(source)) {}

  // The picture scaled to fit `size` (points), keeping its aspect ratio, at
  // the screen's scale when the library was read (the image's device pixel
  // ratio). A size the library query prepared returns at once; another one
  // reads the file again. A null image when the file no longer has a
  // readable picture.
  QImage image(QSize size) const;

private:
  std::shared_ptr<ArtworkSource> source_;
};

} // namespace mediaplayer
