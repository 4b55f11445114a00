/*
 * Answers image requests from a cache or by decoding in the background. A request is turned into a
 * cache key; a hit is delivered through the main queue, a miss joins or starts a decode, whose end
 * stores the image and then calls the handlers. Requests, running decodes and caching requests are
 * three maps in one shared state, and cancelling has to keep them in step. Queued work holds that
 * state weakly, so results that arrive after the manager is gone are dropped.
 */
#include "photos/ImageManager.h"

#include "ImageCache.h"
#include "ImageDecoding.h"
#include "foundation/MainQueue.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <unordered_map>

namespace photos {

namespace {

// Without an application object there is no main thread to compare with, and the caller counts as
// being on it.
bool onMainThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  return !application || QThread::currentThread() == application->thread();
}

} // namespace

// Requests waiting for one decode share it: a decode runs once per cache key,
// and is abandoned when its last waiter is cancelled. A caching request is a
// waiter without a handler.
struct ImageManager::State {
  explicit State(qint64 cacheLimitBytes) : cache(cacheLimitBytes) {}

  struct Request {
    QString key;
    ImageResultHandler handler;
  };
  struct Decode {
    // Shared with the worker, which may still read the flag after this entry has been erased.
    std::shared_ptr<std::atomic<bool>> abandoned = std::make_shared<std::atomic<bool>>(false);
    std::vector<ImageRequestID> waiters;
  };

  ImageCache cache;
  // Starts at 1 because requestImage returns 0 when there is nothing left to cancel.
  ImageRequestID nextID = 1;
  std::unordered_map<ImageRequestID, Request> requests;
  std::unordered_map<QString, Decode> decodes;
  std::unordered_map<QString, ImageRequestID> cachingRequests;

  ImageRequestID add(const QString& key, ImageResultHandler handler) {
    const ImageRequestID id = nextID++;
    requests.emplace(id, Request{key, std::move(handler)});
    return id;
  }

  // The request must already have been added, since its key is looked up by id. Static with a
  // shared pointer so that the background callback can hold the state weakly.
  static void wait(const std::shared_ptr<State>& state, ImageRequestID id, const Asset& asset,
                   QSize targetSize, ContentMode contentMode) {
    const QString key = state->requests.at(id).key;
    auto [decode, isNew] = state->decodes.try_emplace(key);
    decode->second.waiters.push_back(id);
    if (!isNew) return;
    std::weak_ptr<State> weak = state;
    foundation::Background::run(
        [path = asset.filePath, targetSize, contentMode,
         abandoned = decode->second.abandoned]() -> std::optional<foundation::Result<QImage>> {
          // Looked at once, before decoding starts. A decode already under way runs to its end,
          // and finish ignores its result if the key has no entry by then.
          if (*abandoned) return std::nullopt;
          return decodeImage(path, targetSize, contentMode);
        },
        [weak, key](std::optional<foundation::Result<QImage>> decoded) {
          if (const auto state = weak.lock(); state && decoded) state->finish(key, *decoded);
        });
  }

  void finish(const QString& key, const foundation::Result<QImage>& decoded) {
    // Taken out of the map before any handler runs, so a handler that asks for the same key again
    // does not join a decode that is already over.
    auto decode = decodes.extract(key);
    if (decode.empty()) return; // abandoned meanwhile
    if (decoded) cache.insert(key, decoded.value());
    // Handlers are gathered first and called last, when all maps are up to date, because a handler
    // may start or cancel requests and so change the maps.
    std::vector<ImageResultHandler> handlers;
    for (const ImageRequestID id : decode.mapped().waiters) {
      auto request = requests.extract(id);
      if (request.empty()) continue;
      if (request.mapped().handler) handlers.push_back(std::move(request.mapped().handler));
    }
    if (const auto caching = cachingRequests.find(key); caching != cachingRequests.end())
      cachingRequests.erase(caching);
    ImageResultInfo info;
    if (!decoded) info.error = decoded.error();
    const QImage image = decoded ? decoded.value() : QImage();
    for (const auto& handler : handlers) handler(image, info);
  }

  void cancel(ImageRequestID id) {
    auto request = requests.extract(id);
    if (request.empty()) return;
    const QString& key = request.mapped().key;
    // The ids are compared because an ordinary request may wait for the same key; cancelling it
    // must leave the caching request in place.
    if (const auto caching = cachingRequests.find(key);
        caching != cachingRequests.end() && caching->second == id)
      cachingRequests.erase(caching);
    const auto decode = decodes.find(key);
    if (decode == decodes.end()) return;
    std::erase(decode->second.waiters, id);
    // With waiters 5 and 8, cancelling 5 leaves the decode running for 8; cancelling 8 as well
    // abandons it.
    if (!decode->second.waiters.empty()) return;
    *decode->second.abandoned = true;
    decodes.erase(decode);
  }

  void startCaching(const Asset& asset, QSize targetSize, ContentMode contentMode,
                    const std::shared_ptr<State>& self) {
    const QString key = ImageCache::key(asset, targetSize, contentMode);
    // The lookup also marks a cached image as just used, which puts off its removal.
    if (cachingRequests.contains(key) || cache.find(key)) return;
    const ImageRequestID id = add(key, nullptr);
    cachingRequests.emplace(key, id);
    wait(self, id, asset, targetSize, contentMode);
  }
};

ImageManager& ImageManager::defaultManager() {
  static ImageManager manager;
  return manager;
}

ImageManager::ImageManager(qint64 cacheLimitBytes) : state_(std::make_shared<State>(cacheLimitBytes)) {}

ImageManager::~ImageManager() = default;

ImageRequestID ImageManager::requestImage(const Asset& asset, QSize targetSize, ContentMode contentMode,
                                          const ImageRequestOptions& options,
                                          ImageResultHandler resultHandler) {
  if (!onMainThread()) {
    // Off the main thread the state is not ours to touch: decode here.
    const auto decoded = decodeImage(asset.filePath, targetSize, contentMode);
    ImageResultInfo info;
    if (!decoded) info.error = decoded.error();
    if (options.synchronous) {
      resultHandler(decoded ? decoded.value() : QImage(), info);
    } else {
      foundation::MainQueue::async([resultHandler = std::move(resultHandler), decoded, info] {
        resultHandler(decoded ? decoded.value() : QImage(), info);
      });
    }
    return 0;
  }

  // From here on the call is on the main thread and may use the shared state.
  const QString key = ImageCache::key(asset, targetSize, contentMode);
  const QImage* cached = state_->cache.find(key);
  if (options.synchronous) {
    if (cached) {
      resultHandler(*cached, {});
    } else {
      // A synchronous miss does not block for the decode. The caller gets a null image marked as
      // degraded, while the caching request fetches the pixels for a later call.
      state_->startCaching(asset, targetSize, contentMode, state_);
      resultHandler(QImage(), ImageResultInfo{.isDegraded = true, .error = std::nullopt});
    }
    return 0;
  }

  const ImageRequestID id = state_->add(key, std::move(resultHandler));
  if (cached) {
    std::weak_ptr<State> weak = state_;
    // The image is captured by value, so it survives removal from the cache before the queue runs.
    // The request stays registered until then, and a cancel in between finds and removes it,
    // leaving nothing to call.
    foundation::MainQueue::async([weak, id, image = *cached] {
      const auto state = weak.lock();
      if (!state) return;
      auto request = state->requests.extract(id);
      if (!request.empty()) request.mapped().handler(image, {});
    });
  } else {
    State::wait(state_, id, asset, targetSize, contentMode);
  }
  return id;
}

void ImageManager::cancelImageRequest(ImageRequestID requestID) { state_->cancel(requestID); }

void CachingImageManager::startCachingImages(const std::vector<Asset>& assets, QSize targetSize,
                                             ContentMode contentMode) {
  for (const Asset& asset : assets) state_->startCaching(asset, targetSize, contentMode, state_);
}

void CachingImageManager::stopCachingImages(const std::vector<Asset>& assets, QSize targetSize,
                                            ContentMode contentMode) {
  for (const Asset& asset : assets) {
    const QString key = ImageCache::key(asset, targetSize, contentMode);
    if (const auto caching = state_->cachingRequests.find(key); caching != state_->cachingRequests.end())
      state_->cancel(caching->second);
    // Only the stored image goes; an ordinary request waiting for this key still gets its answer.
    state_->cache.remove(key);
  }
}

void CachingImageManager::stopCachingImagesForAllAssets() {
  // The ids are copied first because each cancel erases from the map being walked. Images already
  // cached stay.
  std::vector<ImageRequestID> ids;
  for (const auto& [key, id] : state_->cachingRequests) ids.push_back(id);
  for (const ImageRequestID id : ids) state_->cancel(id);
}

} // namespace photos
