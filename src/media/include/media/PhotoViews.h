#pragma once
// One photo-library asset as an image: the photo strip's 70-point cell, its
// preview's 300-point image, and the whole photo fitted into its space. Each
// asks for its image when its placeholder appears, decoded off the main
// thread by the image manager; an asset that gives no image keeps its
// placeholder, and asks again only when the placeholder appears anew.

#include "photos/Asset.h"
#include "photos/ImageManager.h"
#include "ui/Views.h"

#include <QImage>

#include <memory>
#include <optional>

struct ThumbnailView {
  photos::Asset asset;
  // The strip's caching manager, which serves the request.
  std::shared_ptr<photos::CachingImageManager> cachingManager;
  ui::State<std::optional<QImage>> image{};
  ui::Element body() const;
};

struct MediumSummThumbnailView {
  photos::Asset asset;
  ui::State<std::optional<QImage>> image{};
  ui::Element body() const;
};

struct FullSizePhotoView {
  photos::Asset asset;
  ui::State<std::optional<QImage>> fullSizeImage{};
  ui::Element body() const;
};
