/*
 * Renders artwork at requested sizes and keeps the results per size. A request looks in rendered_
 * first; on a miss it reads the encoded picture from filePath, renders it and stores it through
 * keep.
 */
#include "mediaplayer/MPMediaItemArtwork.h"

#include "ArtworkSource.h"
#include "SongFile.h"

#include <QBuffer>
#include <QImageReader>

namespace mediaplayer {

QImage renderArtwork(const QByteArray& encoded, QSize size, qreal scale) {
  if (size.isEmpty()) return {};
  QBuffer buffer;
  buffer.setData(encoded);
  QImageReader reader(&buffer);
  const QSize original = reader.size();
  // A 600x300 picture asked for at 100x100 points and scale 2 becomes 200x100 pixels. If the
  // header gives no size, the whole box is the target, and the scaling after the read keeps the
  // proportions.
  const QSize pixels =
      QSizeF(original.isValid() ? original : size).scaled(QSizeF(size) * scale, Qt::KeepAspectRatio).toSize();
  // Decoding at the target size saves memory and time where the format allows it.
  if (original.isValid()) reader.setScaledSize(pixels);
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (image.size() != pixels) image = image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  image.setDevicePixelRatio(scale);
  return image;
}

bool isDecodablePicture(const QByteArray& encoded) {
  QBuffer buffer;
  buffer.setData(encoded);
  return QImageReader(&buffer).canRead();
}

QImage ArtworkSource::image(QSize size) {
  {
    std::lock_guard lock(mutex_);
    if (auto found = rendered_.find({size.width(), size.height()}); found != rendered_.end())
      return found->second;
  }
  // Reading and decoding run without the lock, which keep takes itself. A failed picture is not
  // stored, so the next request tries again.
  const auto encoded = readArtwork(filePath);
  QImage image = encoded ? renderArtwork(*encoded, size, scale) : QImage();
  if (!image.isNull()) keep(size, image);
  return image;
}

void ArtworkSource::keep(QSize size, QImage image) {
  std::lock_guard lock(mutex_);
  rendered_[{size.width(), size.height()}] = std::move(image);
}

QImage MPMediaItemArtwork::image(QSize size) const { return source_->image(size); }

} // namespace mediaplayer
