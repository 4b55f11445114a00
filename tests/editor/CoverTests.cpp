#include "EditorFixture.h"

#include "PhotoFiles.h"

#include "foundation/MainQueue.h"
#include "photos/PhotoLibrary.h"

#include <QFile>

namespace {

class CoverTest : public EditorFixture {
protected:
  photos::Asset picture(const QString& name = "IMG_1.jpg") {
    const QString folder = photos::PhotoLibrary::shared().folder();
    phototest::writeJpeg(folder + "/" + name, {64, 48});
    EXPECT_TRUE(photos::PhotoLibrary::shared().refreshNow().ok());
    for (const photos::Asset& asset : photos::PhotoLibrary::shared().fetchAssets(photos::FetchOptions{}))
      if (asset.originalFilename == name) return asset;
    ADD_FAILURE() << "no asset for " << name.toStdString();
    return {};
  }
  // The cover as the editor screen shows it, in a host of its own.
  std::unique_ptr<ui::TestHost> cover(const photos::Asset& asset) {
    auto shown = std::make_unique<ui::TestHost>(editor->fetchCoverImage(asset));
    shown->settle();
    return shown;
  }
  void finishWork() {
    foundation::Background::waitForIdle();
    host->settle();
  }
};

TEST_F(CoverTest, ALoadedCoverReplacesTheSpinner) {
  mount();
  const photos::Asset asset = picture();
  HeldWorkers held; // no answer before the spinner is checked
  auto first = cover(asset);
  EXPECT_NE(first->role("progress"), nullptr);
  EXPECT_TRUE(editor->isFetchingCoverImage.get());
  held.release();
  finishWork();
  ASSERT_TRUE(editor->fetchedCoverImage.get());
  EXPECT_FALSE(editor->isFetchingCoverImage.get());
  advance(5);
  EXPECT_FALSE(log.contains("Fetch cover image operation timed out for asset: " + asset.localIdentifier));
  EXPECT_TRUE(log.contains("Successfully fetched cover image for asset: " + asset.localIdentifier));
}

TEST_F(CoverTest, AnUnansweredRequestTimesOutToTheFallbackAndALateAnswerStillWins) {
  mount();
  const photos::Asset asset = picture();
  HeldWorkers held;
  auto shown = cover(asset);
  advance(4.9);
  EXPECT_FALSE(editor->showCoverImageError.get());
  advance(0.1);
  EXPECT_TRUE(editor->showCoverImageError.get());
  EXPECT_FALSE(editor->isFetchingCoverImage.get());
  EXPECT_TRUE(log.contains("Fetch cover image operation timed out for asset: " + asset.localIdentifier));
  held.release();
  finishWork();
  EXPECT_TRUE(editor->fetchedCoverImage.get());
  EXPECT_FALSE(editor->showCoverImageError.get());
}

TEST_F(CoverTest, AnAnswerForAnEntryNoLongerOpenIsIgnored) {
  mount();
  const photos::Asset asset = picture();
  HeldWorkers held;
  auto shown = cover(asset);
  show({.id = "another", .text = "Other"});
  advance(5);
  EXPECT_FALSE(editor->showCoverImageError.get());
  held.release();
  finishWork();
  EXPECT_FALSE(editor->fetchedCoverImage.get());
  EXPECT_FALSE(editor->showCoverImageError.get());
}

// Within one opening the cover asks for one asset, then for another: the
// first one's late answer never becomes the second one's cover.
TEST_F(CoverTest, AnAnswerForAnEarlierAssetIsIgnored) {
  mount();
  const photos::Asset first = picture("IMG_1.jpg");
  const photos::Asset second = picture("IMG_2.jpg");
  QFile::remove(second.filePath);
  HeldWorkers held;
  auto firstCover = cover(first);
  auto secondCover = cover(second);
  held.release();
  finishWork();
  EXPECT_FALSE(editor->fetchedCoverImage.get());
  EXPECT_TRUE(editor->showCoverImageError.get());
  EXPECT_TRUE(log.contains("Failed to fetch cover image for asset: " + second.localIdentifier));
}

// The cover's spinner shows another asset: it asks for that asset's picture.
TEST_F(CoverTest, AnotherAssetStartsItsOwnRequest) {
  mount();
  const photos::Asset first = picture("IMG_1.jpg");
  const photos::Asset second = picture("IMG_2.jpg");
  struct Shown : ui::ObservableObject {
    ui::Published<photos::Asset> asset;
  };
  struct SelectedCover {
    DetailView editor;
    ui::Binding<photos::Asset> asset;
    ui::Element body() const { return editor.fetchCoverImage(asset.get()); }
  };
  auto shown = std::make_shared<Shown>();
  shown->asset.set(first);
  HeldWorkers held;
  ui::TestHost coverHost(SelectedCover{*editor, ui::bind(shown, &Shown::asset)});
  coverHost.settle();
  shown->asset.set(second);
  coverHost.settle();
  EXPECT_TRUE(log.contains("Starting fetchCoverImage for asset: " + second.localIdentifier));
  held.release();
  finishWork();
  coverHost.settle();
  EXPECT_TRUE(log.contains("Successfully fetched cover image for asset: " + second.localIdentifier));
  EXPECT_TRUE(editor->fetchedCoverImage.get());
}

TEST_F(CoverTest, AMissingPictureShowsTheFallbackAtOnce) {
  mount();
  photos::Asset gone = picture();
  QFile::remove(gone.filePath);
  auto shown = cover(gone);
  finishWork();
  EXPECT_TRUE(editor->showCoverImageError.get());
  EXPECT_TRUE(log.contains("Failed to fetch cover image for asset: " + gone.localIdentifier));
  advance(5);
  EXPECT_FALSE(log.contains("Fetch cover image operation timed out for asset: " + gone.localIdentifier));
}

TEST_F(CoverTest, FixedSizePicturesOrTheirPlaceholders) {
  mount();
  photos::Asset asset = picture();
  ui::TestHost large(editor->fetchExtraLargeThumbnail(asset));
  ASSERT_NE(large.role("image"), nullptr);
  EXPECT_GE(large.frame(large.role("image")).height(), 500);
  QFile::remove(asset.filePath);
  ui::TestHost small(editor->fetchThumbnail(asset));
  EXPECT_NE(small.text("Error"), nullptr);
}

} // namespace
