#pragma once
// Images of assets at a target pixel size.
//
// A request is decoded on a worker thread (QImageReader with a scaled size,
// so a JPEG is decoded at the reduced size) and answered once, on the main
// queue, unless it is cancelled first: a cancelled request never answers.
// Answers are kept in a cache bounded by pixel bytes. Sizes follow the
// photo library's rules: aspectFit fits the image inside the target size,
// aspectFill covers it (one side equals the target, the other is larger; the
// image is not cropped). Images are never scaled up; `maximumSize` asks for
// the original size. The EXIF orientation is applied.
//
// A synchronous request called on the main thread never decodes there: it
// answers at once from the cache, or with a null image marked degraded while
// the image is decoded into the cache for the next request. Called on another
// thread it decodes on that thread.

#include "foundation/Error.h"
#include "photos/Asset.h"
#include "photos/PhotosError.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

namespace photos {

enum class ContentMode { aspectFit, aspectFill };
using ImageRequestID = quint64; // 0 is never a request

struct ImageRequestOptions {
  bool synchronous = false;
};

struct ImageResultInfo {
  bool isDegraded = false;                // a synchronous answer without the final image
  std::optional<foundation::Error> error; // the file could not be decoded
};

using ImageResultHandler = std::function<void(const QImage&, const ImageResultInfo&)>;

class ImageManager {
public:
  static inline const QSize maximumSize{-1, -1};
  static constexpr qint64 defaultCacheLimitBytes = 96ll * 1024 * 1024;

  static ImageManager& defaultManager();

  explicit ImageManager(qint64 cacheLimitBytes = defaultCacheLimitBytes);
  virtual ~ImageManager();
  ImageManager(const ImageManager&) = delete;
  ImageManager& operator=(const ImageManager&) = delete;

  ImageRequestID requestImage(const Asset& asset, QSize targetSize, ContentMode contentMode,
                              const ImageRequestOptions& options, ImageResultHandler resultHandler);
  void cancelImageRequest(ImageRequestID requestID);

  struct State;

protected:
  std::shared_ptr<State> state_;
};

// An image manager that can decode images ahead of their requests.
class CachingImageManager : public ImageManager {
public:
  using ImageManager::ImageManager;

  void startCachingImages(const std::vector<Asset>& assets, QSize targetSize, ContentMode contentMode);
  // Drops the pending decodes and the cached images.
  void stopCachingImages(const std::vector<Asset>& assets, QSize targetSize, ContentMode contentMode);
  // Drops every pending decode; cached images stay until pushed out.
  void stopCachingImagesForAllAssets();
};

} // namespace photos
