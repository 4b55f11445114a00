#pragma once
// The assets a fetch found, in fetch order, together with the query that
// found them, so that a library change can tell whether this result changed
// (PhotoLibraryChange::changeDetails).

#include "photos/Asset.h"
#include "photos/FetchOptions.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace photos {

struct AssetQuery {
  std::optional<MediaType> mediaType{};
  std::optional<QString> albumName{};
  std::optional<QStringList> localIdentifiers{};
  FetchOptions options{};
};

class FetchResult {
public:
  FetchResult() = default;
  FetchResult(AssetQuery query, std::vector<Asset> assets)
      : query_(std::move(query)), assets_(std::move(assets)) {}

  int count() const { return int(assets_.size()); }
  bool isEmpty() const { return assets_.empty(); }
  const Asset& objectAt(int index) const { return assets_.at(size_t(index)); }
  std::optional<Asset> firstObject() const {
    return assets_.empty() ? std::nullopt : std::optional<Asset>(assets_.front());
  }
  const std::vector<Asset>& objects() const { return assets_; }
  auto begin() const { return assets_.begin(); }
  auto end() const { return assets_.end(); }
  const AssetQuery& query() const { return query_; }

private:
  AssetQuery query_;
  std::vector<Asset> assets_;
};

} // namespace photos
