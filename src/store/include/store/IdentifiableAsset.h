#pragma once
// A photo-library asset with an identity of its own, for lists and sheets.

#include "foundation/Date.h"
#include "photos/Asset.h"

struct IdentifiableAsset {
  explicit IdentifiableAsset(photos::Asset asset)
      : id(asset.localIdentifier), asset(std::move(asset)), timestamp(foundation::Date::now()) {}

  const QString id;
  const photos::Asset asset;
  const foundation::Date timestamp; // when the wrapper was made, not the photo's date
};
