/*
 * Settles the answer's size from the image as displayed, then has the reader scale while decoding,
 * or scales afterwards when the size is not known in advance.
 */
#include "ImageDecoding.h"

#include "photos/PhotosError.h"

#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace photos {

QSize scaledImageSize(QSize original, QSize target, ContentMode contentMode) {
  if (original.isEmpty() || target.width() <= 0 || target.height() <= 0) return original;
  const double widthScale = double(target.width()) / original.width();
  const double heightScale = double(target.height()) / original.height();
  // For 4000x3000 into 200x200 the scales are 0.05 and 0.067: fit takes the smaller and gives
  // 200x150, otherwise the larger gives 267x200.
  const double scale =
      std::min(1.0, contentMode == ContentMode::aspectFit ? std::min(widthScale, heightScale)
                                                          : std::max(widthScale, heightScale));
  // A very thin side could round to zero and make the size empty, so one pixel is the least.
  return {std::max(1, int(std::lround(original.width() * scale))),
          std::max(1, int(std::lround(original.height() * scale)))};
}

foundation::Result<QImage> decodeImage(const QString& path, QSize target, ContentMode contentMode) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QSize stored = reader.size();
  // A 270 degree turn includes this flag too, so both quarter turns swap the sides.
  const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
  const QSize shown = turned ? stored.transposed() : stored;
  const QSize wanted = scaledImageSize(shown, target, contentMode);
  // The reader scales before it turns the image, so the size must be in stored orientation.
  if (stored.isValid() && wanted != shown) reader.setScaledSize(turned ? wanted.transposed() : wanted);
  QImage image = reader.read();
  if (image.isNull())
    return foundation::Error{photosErrorDomain, photosErrorUnreadableImage,
                             QStringLiteral("The image could not be read: %1").arg(reader.errorString())};
  // Formats that cannot report their size before decoding are scaled afterwards.
  if (!stored.isValid()) {
    const QSize size = scaledImageSize(image.size(), target, contentMode);
    if (size != image.size()) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return image;
}

} // namespace photos
