#include "media/PhotoCheckerViewModel.h"

#include "PhotoFiles.h"
#include "TestEnvironment.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Paths.h"
#include "photos/PhotoLibrary.h"

#include <QDir>

#include <gtest/gtest.h>

using foundation::Date;
using phototest::Exif;

namespace {

// 2024-05-01 08:47:33.120 UTC
constexpr Date taken = Date::since1970(1714553253.12);

class PhotoCheckerTest : public testing::Test {
protected:
  void SetUp() override { QDir().mkpath(folder); }
  void TearDown() override { foundation::Background::waitForIdle(); }

  void write(const QString& name, Date date) {
    phototest::writeJpeg(folder + '/' + name, {8, 8}, Exif{phototest::exifDateText(date), "+00:00", {}, 0});
  }
  std::unique_ptr<photos::PhotoLibrary> library() {
    auto opened = std::make_unique<photos::PhotoLibrary>(folder, indexPath);
    EXPECT_TRUE(opened->refreshNow().ok());
    return opened;
  }
  QStringList lookUp(const QStringList& identifiers) {
    auto opened = library();
    PhotoCheckerViewModel model(std::make_shared<AuthorizationManager>(), *opened);
    model.photoAssets.set({photos::Asset{}});
    model.lookedUpIdentifiers.set({"IMG_0.jpg|2024-05-01T08:47:33.120Z"});
    model.fetchPhotosByIdentifiers(identifiers);
    EXPECT_TRUE(model.photoAssets.get().empty()); // cleared at once
    EXPECT_TRUE(model.lookedUpIdentifiers.get().isEmpty());
    clock.runUntilIdle();
    EXPECT_EQ(model.lookedUpIdentifiers.get(), identifiers); // what the assets answer
    QStringList names;
    for (const photos::Asset& asset : model.photoAssets.get()) names << asset.originalFilename;
    return names;
  }

  QString folder = testsupport::temporaryHome() + "/Pictures";
  QString indexPath = foundation::Paths::dataDirectory() + "/photos/index.sqlite";
  foundation::ManualClock clock;
  foundation::LogCapture log;
};

TEST_F(PhotoCheckerTest, FindsPhotosOfTheSameNameWithinAMinuteOfTheDate) {
  write("IMG_1.jpg", taken.addingTimeInterval(60));
  write("IMG_2.jpg", taken.addingTimeInterval(-61));
  write("img_1.JPG", taken);
  write("IMG_3.jpg", taken.addingTimeInterval(-30));
  EXPECT_EQ(lookUp({"IMG_1.jpg|2024-05-01T08:47:33.120Z", "IMG_2.jpg|2024-05-01T08:47:33.120Z",
                    "IMG_3.jpg||2024-05-01T08:47:33.120Z", "IMG_1.jpg|2024-05-01T08:47:33.120Z"}),
            (QStringList{"IMG_1.jpg", "IMG_3.jpg", "IMG_1.jpg"}));
}

TEST_F(PhotoCheckerTest, SkipsIdentifiersThatDoNotSplitOrWhoseDateDoesNotParse) {
  write("IMG_1.jpg", taken);
  struct Case {
    QString identifier;
    QString logLine;
  };
  const Case cases[] = {
      {"IMG_1.jpg|2024-05-01T08:47:33.120Z|x", "Invalid identifier format: <private: 36 chars>"},
      {"|2024-05-01T08:47:33.120Z", "Invalid identifier format: <private: 25 chars>"},
      {"IMG_1.jpg|", "Invalid identifier format: <private: 10 chars>"},
      {"IMG_1.jpg|2024-05-01T08:47:33Z", "Invalid date string: <private: 20 chars>"},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_TRUE(lookUp({c.identifier}).isEmpty()) << c.identifier.toStdString();
    EXPECT_TRUE(log.contains(c.logLine)) << log.lines().join("\n").toStdString();
  }
}

TEST_F(PhotoCheckerTest, AnEmptyListPublishesNoAssets) { EXPECT_TRUE(lookUp({}).isEmpty()); }

TEST_F(PhotoCheckerTest, EachLookupHearsItsOwnAnswer) {
  write("IMG_1.jpg", taken);
  auto opened = library();
  PhotoCheckerViewModel model(std::make_shared<AuthorizationManager>(), *opened);
  std::vector<QStringList> answers(2);
  auto names = [&](int lookup) {
    return [&answers, lookup](const std::vector<photos::Asset>& assets) {
      for (const photos::Asset& asset : assets) answers[lookup] << asset.originalFilename;
      answers[lookup] << "answered";
    };
  };
  model.fetchPhotosByIdentifiers({"IMG_1.jpg|2024-05-01T08:47:33.120Z"}, names(0));
  model.fetchPhotosByIdentifiers({}, names(1));
  clock.runUntilIdle();
  EXPECT_EQ(answers[0], (QStringList{"IMG_1.jpg", "answered"}));
  EXPECT_EQ(answers[1], (QStringList{"answered"}));
  EXPECT_TRUE(model.photoAssets.get().empty()); // the later lookup's answer
}

// The date lookup of an entry dated `taken`, with photo access granted to its store.
class PhotoDateLookupTest : public PhotoCheckerTest {
protected:
  void SetUp() override {
    PhotoCheckerTest::SetUp();
    store->isPhotoLibraryAuthorized.set(true);
  }
  std::unique_ptr<PhotoCheckerViewModel> model(photos::PhotoLibrary& opened) {
    return std::make_unique<PhotoCheckerViewModel>(store, opened);
  }
  // Runs the lookup's decoding and main-queue answers to their end.
  void settle(const PhotoCheckerViewModel& checker, bool thumbnailExpected = true) {
    if (thumbnailExpected) clock.runUntil([&] { return checker.hasThumbnail(entry.id); }, 5);
    foundation::Background::waitForIdle();
    clock.runUntilIdle();
  }
  std::shared_ptr<AuthorizationManager> store = std::make_shared<AuthorizationManager>();
  const Date at = Date::since1970(1714553253); // a whole second, as EXIF dates without sub-seconds are
  DiaryEntry entry{.id = "entry-1", .date = at};
};

TEST_F(PhotoDateLookupTest, TheEarliestImageWithinASecondGivesTheThumbnail) {
  phototest::writeJpeg(folder + "/IMG_late.jpg", {300, 200},
                       Exif{phototest::exifDateText(at.addingTimeInterval(1)), "+00:00", {}, 0});
  phototest::writeJpeg(folder + "/IMG_early.jpg", {200, 300},
                       Exif{phototest::exifDateText(at.addingTimeInterval(-1)), "+00:00", {}, 0});
  auto opened = library();
  auto checker = model(*opened);
  checker->refreshPhotos(entry);
  settle(*checker);

  ASSERT_TRUE(checker->hasThumbnail("entry-1"));
  const QImage thumbnail = checker->thumbnails.get().at("entry-1");
  EXPECT_LT(thumbnail.width(), thumbnail.height()) << "the earliest, portrait image";
  EXPECT_TRUE(checker->hasPhotosInRange.get());
  EXPECT_EQ(checker->startDate.get(), at.addingTimeInterval(-1));
  EXPECT_EQ(checker->endDate.get(), at.addingTimeInterval(1));
  EXPECT_TRUE(log.contains("Photos found: 2")) << log.lines().join("\n").toStdString();

  // Without forcing, an entry that has its thumbnail is only logged.
  log.clear();
  checker->hasPhotosInRange.set(false);
  checker->refreshPhotos(entry);
  settle(*checker);
  EXPECT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(log.lines().value(0).startsWith("Refreshing photos for entry date: "));
  EXPECT_FALSE(checker->hasPhotosInRange.get());

  checker->refreshPhotos(entry, true);
  settle(*checker);
  EXPECT_TRUE(checker->hasPhotosInRange.get());
}

TEST_F(PhotoDateLookupTest, AnImageOneAndAHalfSecondsAwayIsIgnored) {
  phototest::writeJpeg(folder + "/IMG_1.jpg", {8, 8},
                       Exif{phototest::exifDateText(at.addingTimeInterval(1)), "+00:00", "500", 0});
  auto opened = library();
  auto checker = model(*opened);
  checker->refreshPhotos(entry);
  settle(*checker, false);
  EXPECT_FALSE(checker->hasThumbnail("entry-1"));
  EXPECT_FALSE(checker->hasPhotosInRange.get());
  EXPECT_TRUE(log.contains("Photos found: 0"));
}

TEST_F(PhotoDateLookupTest, WithoutPhotoAccessTheStoreIsAsked) {
  write("IMG_1.jpg", taken);
  store->isPhotoLibraryAuthorized.set(false);
  auto opened = library();
  auto checker = model(*opened);
  checker->refreshPhotos(entry);
  settle(*checker, false);
  EXPECT_TRUE(log.contains("Photo library authorization not granted 2."));
  EXPECT_FALSE(checker->hasThumbnail("entry-1"));
  EXPECT_FALSE(checker->hasPhotosInRange.get());
  EXPECT_EQ(checker->startDate.get(), std::nullopt);
}

} // namespace
