#pragma once
// Decoding an asset's file at the size a request asks for.

#include "foundation/Error.h"
#include "photos/ImageManager.h"

namespace photos {

// The size of the answer for an image of `original` pixels (as displayed):
// fit inside or cover `target`, keeping the aspect ratio, never larger than
// the original. An invalid target asks for the original.
QSize scaledImageSize(QSize original, QSize target, ContentMode contentMode);

foundation::Result<QImage> decodeImage(const QString& path, QSize target, ContentMode contentMode);

} // namespace photos
