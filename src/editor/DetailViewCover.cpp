// The entry's photo as the editor's cover and as fixed-size pictures.

#include "editor/DetailView.h"

#include "controls/Logo.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "photos/ImageManager.h"
#include "uikit/UIScreen.h"

using namespace ui;
using foundation::logLine;

namespace {

Element fallback() { return Image(blueImage()).resizable().scaledToFill(); }

std::optional<QImage> loadSynchronously(const photos::Asset& asset, int side) {
  std::optional<QImage> loaded;
  photos::ImageRequestOptions options;
  options.synchronous = true;
  photos::ImageManager::defaultManager().requestImage(
      asset, QSize(side, side), photos::ContentMode::aspectFill, options,
      [&](const QImage& image, const photos::ImageResultInfo&) {
        if (!image.isNull()) loaded = image;
      });
  return loaded;
}

Element placeholder(double side, double radius, Element content, const Color& background) {
  return content.frame(FixedFrame{.width = side, .height = side})
      .background(background)
      .clipShape({ShapeKind::roundedRectangle, radius})
      .padding(1);
}

} // namespace

Element DetailView::fetchCoverImage(const photos::Asset& asset) const {
  const DetailView self = *this;
  Element content;
  if (const auto& image = fetchedCoverImage.get())
    content = Image(*image).resizable().scaledToFill();
  else if (showCoverImageError.get())
    content = fallback();
  else // another asset's spinner appears anew and asks for its own picture
    content =
        ProgressView().onAppear([self, asset] { self.requestCoverImage(asset); }).id(asset.localIdentifier);
  return VStack({content});
}

void DetailView::requestCoverImage(const photos::Asset& asset) const {
  logLine("Starting fetchCoverImage for asset: ", asset.localIdentifier);
  isFetchingCoverImage.set(true);
  // The answer belongs to this asset in this opening: a later request for
  // another asset, or another opening, makes it stale.
  const DetailView self = *this;
  const quint64 thisOpening = owner.get().opening;
  coverAssetIdentifier.set(asset.localIdentifier);
  auto stillWanted = [self, thisOpening, identifier = asset.localIdentifier] {
    return self.owns(thisOpening) && self.coverAssetIdentifier.get() == identifier;
  };
  // Asynchronous, one final image (the library is local: no network).
  const photos::ImageRequestOptions options;
  const QSizeF screen = uikit::UIScreen::main().bounds().size();
  photos::ImageManager::defaultManager().requestImage(
      asset, screen.toSize(), photos::ContentMode::aspectFill, options,
      [self, asset, stillWanted](const QImage& image, const photos::ImageResultInfo&) {
        foundation::MainQueue::async([self, asset, stillWanted, image] {
          if (!stillWanted()) return;
          if (!image.isNull()) {
            logLine("Successfully fetched cover image for asset: ", asset.localIdentifier);
            self.fetchedCoverImage.set(image);
            self.showCoverImageError.set(false);
          } else {
            logLine("Failed to fetch cover image for asset: ", asset.localIdentifier);
            self.showCoverImageError.set(true);
          }
          self.isFetchingCoverImage.set(false);
        });
      });
  foundation::MainQueue::asyncAfter(5.0, [self, asset, stillWanted] {
    if (!stillWanted() || !self.isFetchingCoverImage.get()) return;
    logLine("Fetch cover image operation timed out for asset: ", asset.localIdentifier);
    self.showCoverImageError.set(true);
    self.isFetchingCoverImage.set(false);
  });
}

Element DetailView::fetchExtraLargeThumbnail(const photos::Asset& asset) const {
  const auto image = loadSynchronously(asset, 500);
  if (!image) return fallback();
  return Image(*image)
      .resizable()
      .scaledToFill()
      .frame(FixedFrame{.width = 500, .height = 500})
      .clipShape({ShapeKind::roundedRectangle, 15})
      .padding(1);
}

Element DetailView::fetchLargeThumbnail(const photos::Asset& asset) const {
  const auto image = loadSynchronously(asset, 400);
  if (!image) return placeholder(220, 15, Text(""), Color::white.opacity(0.2));
  return Image(*image)
      .resizable()
      .scaledToFill()
      .frame(FixedFrame{.width = 220, .height = 220})
      .clipped()
      .clipShape({ShapeKind::roundedRectangle, 15});
}

Element DetailView::fetchLargeThumbnailiPhone(const photos::Asset& asset) const {
  const auto image = loadSynchronously(asset, 220);
  if (!image) return placeholder(220, 15, Text(""), Color::white.opacity(0.2));
  return Image(*image).resizable().scaledToFill().clipped().clipShape({ShapeKind::roundedRectangle, 15});
}

Element DetailView::fetchThumbnail(const photos::Asset& asset) const {
  const auto image = loadSynchronously(asset, 50);
  if (!image) return placeholder(50, 5, Text("Error"), Color::gray);
  return Image(*image)
      .resizable()
      .scaledToFill()
      .frame(FixedFrame{.width = 50, .height = 50})
      .clipShape({ShapeKind::roundedRectangle, 5})
      .padding(1);
}
