#pragma once
// Where an artwork's picture comes from, and the images rendered from it.

#include <QImage>
#include <QSize>
#include <QString>

#include <map>
#include <mutex>
#include <utility>

namespace mediaplayer {

// The picture scaled to fit `size` points at `scale` pixels per point; a null
// image when `encoded` is not a picture Qt can decode.
QImage renderArtwork(const QByteArray& encoded, QSize size, qreal scale);
// Whether Qt can decode `encoded`, judged from its header.
bool isDecodablePicture(const QByteArray& encoded);

struct ArtworkSource {
  ArtworkSource(QString filePath, qreal scale) : filePath(std::move(filePath)), scale(scale) {}

  QImage image(QSize size);
  void keep(QSize size, QImage image);

  const QString filePath;
  const qreal scale;

private:
  std::mutex mutex_;
  std::map<std::pair<int, int>, QImage> rendered_;
};

} // namespace mediaplayer
