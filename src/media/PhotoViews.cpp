#include "media/PhotoViews.h"

#include "uikit/UIScreen.h"

using namespace ui;

namespace {

const Shape roundedBy15{ShapeKind::roundedRectangle, 15};

// Asks `manager` once for the asset's image; a non-null answer goes into `image`.
void requestImage(photos::ImageManager& manager, const photos::Asset& asset, QSize targetSize,
                  photos::ContentMode contentMode, const State<std::optional<QImage>>& image) {
  manager.requestImage(asset, targetSize, contentMode, photos::ImageRequestOptions{.synchronous = false},
                       [image](const QImage& answer, const photos::ImageResultInfo&) {
                         if (!answer.isNull()) image.set(answer);
                       });
}

// A square of `side` points at the main screen's scale, in pixels.
QSize squarePixels(double side) {
  const int pixels = int(std::lround(side * uikit::UIScreen::main().scale()));
  return {pixels, pixels};
}

// The image filling a square of `side` points, or a spinner that asks for it.
Element squareImage(const std::optional<QImage>& image, double side, std::function<void()> request) {
  if (!image) return ProgressView().onAppear(std::move(request));
  return Image(*image)
      .resizable()
      .scaledToFill()
      .frame(FixedFrame{.width = side, .height = side})
      .clipShape(roundedBy15)
      .padding(1);
}

} // namespace

Element ThumbnailView::body() const {
  return squareImage(image.get(), 70, [manager = cachingManager, asset = asset, image = image] {
    requestImage(*manager, asset, squarePixels(70), photos::ContentMode::aspectFill, image);
  });
}

Element MediumSummThumbnailView::body() const {
  return squareImage(image.get(), 300, [asset = asset, image = image] {
    requestImage(photos::ImageManager::defaultManager(), asset, squarePixels(300), photos::ContentMode::aspectFill,
                 image);
  });
}

Element FullSizePhotoView::body() const {
  if (const auto& image = fullSizeImage.get())
    return Image(*image).resizable().scaledToFit().clipShape({ShapeKind::roundedRectangle, 10});
  return Text("Loading full-size image...")
      .font(Font::body.design(FontDesign::rounded))
      .onAppear([asset = asset, image = fullSizeImage] {
        requestImage(photos::ImageManager::defaultManager(), asset, photos::ImageManager::maximumSize,
                     photos::ContentMode::aspectFit, image);
      });
}
