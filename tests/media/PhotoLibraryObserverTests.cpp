/*
 * Checks when PhotoLibraryObserver publishes images and when it stays silent, using a PhotoLibrary
 * built for each test over a temporary folder. Tests write files, have the library index them, and
 * move a manual clock. The observer queues its first load at construction; after a change it waits
 * one second, and a further change starts that second anew. Files must be written before the
 * refresh that is meant to report them.
 */
#include "media/PhotoLibraryObserver.h"

#include "PhotoFiles.h"
#include "TestEnvironment.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "photos/PhotoLibrary.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using foundation::Date;

namespace {

// 2024-05-01 08:00:00 UTC
constexpr Date firstTaken = Date::since1970(1714550400);

class PhotoLibraryObserverTest : public testing::Test {
protected:
  void SetUp() override {
    QDir().mkpath(folder);
    // Built here and not in the member's initializer because the folder has to exist first.
    library = std::make_unique<photos::PhotoLibrary>(folder, indexPath);
  }
  // Background work ends before the fixture destroys the library.
  void TearDown() override { foundation::Background::waitForIdle(); }

  // Images one minute apart, "IMG_<n>.jpg" taken n minutes after the first.
  void addImages(int first, int count) {
    // The number is padded to four digits, so 7 becomes IMG_0007.jpg, taken at 08:07.
    for (int n = first; n < first + count; ++n)
      phototest::writeJpeg(QStringLiteral("%1/IMG_%2.jpg").arg(folder).arg(n, 4, 10, QLatin1Char('0')),
                           {8, 8},
                           phototest::Exif{phototest::exifDateText(firstTaken.addingTimeInterval(60.0 * n)),
                                           "+00:00", {}, 0});
  }
  void addVideo(const QString& name) {
    QFile file(folder + '/' + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not decoded, only listed");
  }
  // The library indexes the folder and tells its observers what changed.
  void deliverChanges() {
    ASSERT_TRUE(library->refreshNow().ok());
    // Delivers the notices without using up the observer's second, which tests pass with
    // advance().
    clock.runUntilIdle();
  }
  std::unique_ptr<PhotoLibraryObserver> startedObserver() {
    auto observer = std::make_unique<PhotoLibraryObserver>(*library);
    clock.runUntilIdle();
    return observer;
  }
  static QStringList names(const std::vector<photos::Asset>& assets) {
    QStringList list;
    for (const photos::Asset& asset : assets) list << asset.originalFilename;
    return list;
  }
  // Counts handled changes only: the first load logs "Loaded ...", which this filter does not
  // match.
  qsizetype updateLines() const { return log.lines().filter("photos due to changes").size(); }

  QString folder = testsupport::temporaryHome() + "/Pictures";
  QString indexPath = foundation::Paths::dataDirectory() + "/photos/index.sqlite";
  foundation::ManualClock clock;
  foundation::LogCapture log;
  std::unique_ptr<photos::PhotoLibrary> library; // outlives the observers
};

TEST_F(PhotoLibraryObserverTest, StartsWithTheHundredNewestImagesThenTakesAllAfterAChange) {
  addImages(0, 120);
  addVideo("clip.mp4");
  ASSERT_TRUE(library->refreshNow().ok());

  auto observer = std::make_unique<PhotoLibraryObserver>(*library);
  EXPECT_TRUE(observer->photoAssets.get().empty()) << "published from the main queue";
  clock.runUntilIdle();

  // Of images 0 to 119 the newest hundred are 119 down to 20. The video takes no place in that
  // count.
  const QStringList loaded = names(observer->photoAssets.get());
  ASSERT_EQ(loaded.size(), 100);
  EXPECT_EQ(loaded.front(), "IMG_0119.jpg");
  EXPECT_EQ(loaded.back(), "IMG_0020.jpg");
  EXPECT_EQ(log.lines(), QStringList{"Loaded 100 photos"});

  addImages(120, 1);
  deliverChanges();
  clock.advance(1.0);

  const QStringList updated = names(observer->photoAssets.get());
  // One image was added, but the 20 that the first load left out arrive as well: 100 + 20 + 1.
  EXPECT_EQ(updated.size(), 121) << "every image, with no limit";
  EXPECT_FALSE(updated.contains("clip.mp4"));
  EXPECT_TRUE(log.contains("Updated 121 photos due to changes"));
}

TEST_F(PhotoLibraryObserverTest, AnEmptyLibraryLoadsNoPhotos) {
  auto observer = startedObserver();
  EXPECT_TRUE(observer->photoAssets.get().empty());
  EXPECT_EQ(log.lines(), QStringList{"Loaded 0 photos"});
}

TEST_F(PhotoLibraryObserverTest, ABurstOfChangesIsHandledOnceASecondAfterItsLast) {
  addImages(0, 2);
  ASSERT_TRUE(library->refreshNow().ok());
  auto observer = startedObserver();

  // Changes arrive at 0, 0.3 and 0.6 seconds, and the loop ends at 0.9. The last one is due at
  // 1.6, so advancing by 0.69 stops at 1.59, just short of it, and a further 0.01 reaches it.
  for (int change = 0; change < 3; ++change) {
    addImages(2 + change, 1);
    deliverChanges();
    clock.advance(0.3);
  }
  clock.advance(0.69);
  EXPECT_EQ(updateLines(), 0) << "still waiting for the third change's second";
  EXPECT_EQ(observer->photoAssets.get().size(), 2u);

  clock.advance(0.01);
  EXPECT_EQ(updateLines(), 1);
  // The two images from the start and one from each of the three changes, all taken in a single
  // update.
  EXPECT_EQ(observer->photoAssets.get().size(), 5u);

  // Leaves time for the earlier changes to come due separately, which they must not.
  clock.advance(5);
  EXPECT_EQ(updateLines(), 1);
}

TEST_F(PhotoLibraryObserverTest, OnlyTheLastChangeOfABurstCountsAndOneWithoutImagesChangesNothing) {
  addImages(0, 2);
  ASSERT_TRUE(library->refreshNow().ok());
  auto observer = startedObserver();

  addImages(2, 1);
  deliverChanges();
  clock.advance(0.5);
  // Arrives halfway through the image's second and takes its place as the pending change. At 1.5
  // seconds only the video is considered, so the list keeps its two images and IMG_0002.jpg is not
  // in it.
  addVideo("clip.mov");
  deliverChanges();
  clock.advance(1.0);

  EXPECT_EQ(updateLines(), 0);
  EXPECT_EQ(names(observer->photoAssets.get()), (QStringList{"IMG_0001.jpg", "IMG_0000.jpg"}));
}

TEST_F(PhotoLibraryObserverTest, AReleasedObserverIsNeverCalledBack) {
  addImages(0, 1);
  ASSERT_TRUE(library->refreshNow().ok());

  // Released before its first load is published.
  std::make_unique<PhotoLibraryObserver>(*library).reset();
  clock.runUntilIdle();
  EXPECT_TRUE(log.lines().isEmpty());

  // Released while a change waits out its second.
  auto observer = startedObserver();
  addImages(1, 1);
  deliverChanges();
  // The notice has been delivered and the second is running, so the pending update comes due
  // without its observer.
  observer.reset();
  clock.advance(1.0);
  EXPECT_EQ(updateLines(), 0);

  // And no longer registered: later changes reach nobody.
  addImages(2, 1);
  deliverChanges();
  clock.advance(1.0);
  EXPECT_EQ(updateLines(), 0);
}

} // namespace
