/*
 * Gives an asset one resource, named by its original filename, and hashes assets by identifier.
 */
#include "photos/Asset.h"

#include <QHash>

namespace photos {

std::vector<AssetResource> AssetResource::assetResources(const Asset& asset) {
  return {AssetResource{asset.originalFilename}};
}

size_t qHash(const Asset& asset, size_t seed) { return ::qHash(asset.localIdentifier, seed); }

} // namespace photos
