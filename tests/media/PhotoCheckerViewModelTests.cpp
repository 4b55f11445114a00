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
    PhotoCheckerViewModel model(*opened);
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
  PhotoCheckerViewModel model(*opened);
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

} // namespace
