/*
 * Runs ImageManager on real JPEGs in the temporary home and checks image sizes, cancelling,
 * synchronous answers, the cache limit, caching ahead and decode errors. Decoding happens on
 * background threads and asynchronous answers arrive through the main queue, which the fixture's
 * ManualClock drives. A test therefore makes its requests, calls finishWork() and then looks at
 * the answers; synchronous requests are answered at once and show what the cache holds.
 */
#include "PhotoFiles.h"
#include "TestEnvironment.h"
#include "foundation/MainQueue.h"
#include "photos/ImageManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <gmock/gmock.h>

using namespace photos;
using phototest::Exif;
using phototest::writeJpeg;

namespace {

// Held in a std::optional by the tests, where an unset value means the callback has not run.
struct Answer {
  QImage image;
  ImageResultInfo info;
  bool onMainThread = false;
};

class ImageManagerTest : public testing::Test {
protected:
  foundation::ManualClock clock;
  // Work still running (a decode for the cache, a refresh) must not outlive the clock.
  void TearDown() override { foundation::Background::waitForIdle(); }

  // Fills the asset by hand instead of through a PhotoLibrary. No identifier is set, so the assets
  // of a test differ only in path and file name.
  Asset assetFor(const QString& name, QSize size, std::optional<Exif> exif = std::nullopt) {
    Asset asset;
    asset.filePath = testsupport::temporaryHome() + "/Pictures/" + name;
    asset.originalFilename = name;
    asset.mediaType = MediaType::image;
    writeJpeg(asset.filePath, size, exif);
    return asset;
  }

  // The callback writes through a reference, so `answer` has to live until the request has
  // answered or been cancelled.
  ImageRequestID request(ImageManager& manager, const Asset& asset, QSize target, ContentMode mode,
                         std::optional<Answer>& answer, bool synchronous = false) {
    return manager.requestImage(
        asset, target, mode, ImageRequestOptions{.synchronous = synchronous},
        [&answer](const QImage& image, const ImageResultInfo& info) {
          answer = Answer{image, info, QThread::currentThread() == QCoreApplication::instance()->thread()};
        });
  }

  // Background work comes first because it queues its answers on the main queue; the other way
  // round, they would still be waiting there on return.
  void finishWork() {
    foundation::Background::waitForIdle();
    clock.runUntilIdle();
  }
};

TEST_F(ImageManagerTest, AnswersAtTheTargetSizeWithFitOrFill) {
  const Asset wide = assetFor("wide.jpg", {400, 200});
  const Asset turned = assetFor("turned.jpg", {400, 200}, Exif{{}, {}, {}, 6}); // shown rotated: 200 x 400
  struct Case {
    const Asset* asset;
    QSize target;
    ContentMode mode;
    QSize expected;
  };
  // Fit scales by the smaller of the two side ratios, fill by the larger. For 400 x 200 into 100 x
  // 100 these are 0.25 and 0.5, giving 100 x 50 and 200 x 100; 300 x 20 with fit takes 20 / 200 =
  // 0.1, giving 40 x 20.
  const Case cases[] = {
      {&wide, {100, 100}, ContentMode::aspectFit, {100, 50}},
      {&wide, {100, 100}, ContentMode::aspectFill, {200, 100}},
      {&wide, {70, 70}, ContentMode::aspectFill, {140, 70}},
      {&wide, {300, 20}, ContentMode::aspectFit, {40, 20}},
      {&wide, {1000, 1000}, ContentMode::aspectFill, {400, 200}}, // never scaled up
      {&wide, ImageManager::maximumSize, ContentMode::aspectFit, {400, 200}},
      {&turned, {100, 100}, ContentMode::aspectFit, {50, 100}},
      {&turned, {100, 100}, ContentMode::aspectFill, {100, 200}},
  };
  ImageManager manager;
  for (const Case& c : cases) {
    std::optional<Answer> answer;
    request(manager, *c.asset, c.target, c.mode, answer);
    EXPECT_FALSE(answer) << "answered before returning";
    finishWork();
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->onMainThread);
    EXPECT_FALSE(answer->info.error);
    EXPECT_EQ(answer->image.size(), c.expected)
        << c.asset->originalFilename.toStdString() << " " << c.target.width() << "x" << c.target.height()
        << " mode " << int(c.mode);
  }
}

TEST_F(ImageManagerTest, CancelledRequestNeverAnswers) {
  const Asset asset = assetFor("photo.jpg", {64, 64});
  ImageManager manager;
  std::optional<Answer> cancelled, shared, later;
  const ImageRequestID id = request(manager, asset, {32, 32}, ContentMode::aspectFill, cancelled);
  request(manager, asset, {32, 32}, ContentMode::aspectFill, shared); // waits for the same decode
  // Cancelling one of two requests that share a decode must not take the answer from the other.
  manager.cancelImageRequest(id);
  finishWork();
  EXPECT_FALSE(cancelled);
  ASSERT_TRUE(shared);
  EXPECT_EQ(shared->image.size(), QSize(32, 32));

  // A request answered from the cache can still be cancelled before it answers.
  const ImageRequestID cachedId = request(manager, asset, {32, 32}, ContentMode::aspectFill, later);
  manager.cancelImageRequest(cachedId);
  finishWork();
  EXPECT_FALSE(later);
}

TEST_F(ImageManagerTest, SynchronousRequestAnswersFromTheCacheOrAPlaceholder) {
  const Asset asset = assetFor("photo.jpg", {600, 600});
  ImageManager manager;
  std::optional<Answer> first, second;
  request(manager, asset, {500, 500}, ContentMode::aspectFill, first, true);
  // Checked before finishWork(), so the placeholder must have come during the call: a null image
  // marked as degraded.
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->image.isNull());
  EXPECT_TRUE(first->info.isDegraded);

  finishWork(); // the image was decoded into the cache meanwhile
  request(manager, asset, {500, 500}, ContentMode::aspectFill, second, true);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->info.isDegraded);
  EXPECT_EQ(second->image.size(), QSize(500, 500));
}

TEST_F(ImageManagerTest, CacheIsBounded) {
  const Asset first = assetFor("first.jpg", {100, 100});
  const Asset second = assetFor("second.jpg", {100, 100});
  // At 4 bytes a pixel an image takes 40000 bytes; the limit of 40001 cannot hold a second one, so
  // caching it pushes out the first.
  ImageManager manager(100 * 100 * 4 + 1); // room for one decoded image
  for (const Asset* asset : {&first, &second}) {
    std::optional<Answer> answer;
    request(manager, *asset, {100, 100}, ContentMode::aspectFit, answer);
    finishWork();
    ASSERT_TRUE(answer);
  }
  std::optional<Answer> evicted, kept;
  // Synchronous requests probe the cache without waiting for a decode. Nothing runs the main queue
  // between the two, and since both answer before returning, the optionals can be read directly.
  request(manager, first, {100, 100}, ContentMode::aspectFit, evicted, true);
  request(manager, second, {100, 100}, ContentMode::aspectFit, kept, true);
  EXPECT_TRUE(evicted->image.isNull());
  EXPECT_EQ(kept->image.size(), QSize(100, 100));
}

TEST_F(ImageManagerTest, CachingAheadServesLaterRequests) {
  CachingImageManager manager;
  const std::vector<Asset> assets{assetFor("a.jpg", {140, 140}), assetFor("b.jpg", {140, 140})};
  // Later requests use the same size and mode as this call, and so does stopCachingImages() to
  // name the images it drops.
  manager.startCachingImages(assets, {70, 70}, ContentMode::aspectFill);
  finishWork();
  for (const Asset& asset : assets) {
    std::optional<Answer> answer;
    request(manager, asset, {70, 70}, ContentMode::aspectFill, answer, true);
    EXPECT_EQ(answer->image.size(), QSize(70, 70));
  }
  manager.stopCachingImages({assets[0]}, {70, 70}, ContentMode::aspectFill);
  std::optional<Answer> dropped;
  request(manager, assets[0], {70, 70}, ContentMode::aspectFill, dropped, true);
  EXPECT_TRUE(dropped->image.isNull());
}

TEST_F(ImageManagerTest, UnreadableFileAnswersWithAnError) {
  // Starts as a valid JPEG and is then overwritten with text, so the failure comes from the
  // contents and not from a missing file.
  Asset asset = assetFor("broken.jpg", {8, 8});
  QFile broken(asset.filePath);
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
  broken.write("not a picture");
  broken.close();
  ImageManager manager;
  std::optional<Answer> answer;
  request(manager, asset, {8, 8}, ContentMode::aspectFit, answer);
  finishWork();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->image.isNull());
  ASSERT_TRUE(answer->info.error);
  EXPECT_EQ(answer->info.error->domain, photosErrorDomain);
}

} // namespace
