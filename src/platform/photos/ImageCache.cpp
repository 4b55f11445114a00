/*
 * A list in order of use and a hash map into its nodes together form the cache, so finding,
 * renewing and dropping an entry need no walk through the list.
 */
#include "ImageCache.h"

namespace photos {

QString ImageCache::key(const Asset& asset, QSize targetSize, ContentMode contentMode) {
  // Seventeen significant digits tell any two doubles apart, so a changed modification time gives
  // a new key.
  return QStringLiteral("%1|%2|%3x%4|%5")
      .arg(asset.filePath)
      .arg(asset.modificationDate.timeIntervalSinceReferenceDate(), 0, 'g', 17)
      .arg(targetSize.width())
      .arg(targetSize.height())
      .arg(int(contentMode));
}

const QImage* ImageCache::find(const QString& key) {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return nullptr;
  entries_.splice(entries_.begin(), entries_, found->second);
  return &found->second->image;
}

void ImageCache::insert(const QString& key, const QImage& image) {
  remove(key);
  entries_.push_front({key, image});
  byKey_.emplace(key, entries_.begin());
  costBytes_ += image.sizeInBytes();
  trim();
}

void ImageCache::remove(const QString& key) {
  const auto found = byKey_.find(key);
  if (found == byKey_.end()) return;
  costBytes_ -= found->second->image.sizeInBytes();
  entries_.erase(found->second);
  // Erased by iterator, not by key: trim passes a key that lived in the node just freed.
  byKey_.erase(found);
}

void ImageCache::trim() {
  // The newest entry stays even when it alone passes the limit.
  while (costBytes_ > limitBytes_ && entries_.size() > 1) remove(entries_.back().key);
}

} // namespace photos
