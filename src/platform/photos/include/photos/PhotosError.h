#pragma once
// The error values of the photo library.

#include <QString>

namespace photos {

inline const QString photosErrorDomain = QStringLiteral("PHPhotosErrorDomain");

enum PhotosErrorCode {
  photosErrorWriteFailed = 3300,
  photosErrorUnreadableImage = 3303,
  photosErrorAccessRestricted = 3310,
  photosErrorAccessUserDenied = 3311,
};

} // namespace photos
