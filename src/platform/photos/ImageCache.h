#pragma once
// Decoded images by asset version, size and content mode, the least recently
// used dropped first once their pixel bytes pass the limit. Main thread only.

#include "photos/ImageManager.h"

#include <QString>

#include <list>
#include <unordered_map>

namespace photos {

class ImageCache {
public:
  explicit ImageCache(qint64 limitBytes) : limitBytes_(limitBytes) {}

  static QString key(const Asset& asset, QSize targetSize, ContentMode contentMode);

  const QImage* find(const QString& key);
  void insert(const QString& key, const QImage& image);
  void remove(const QString& key);
  qint64 costBytes() const { return costBytes_; }

private:
  struct Entry {
    QString key;
    QImage image;
  };
  void trim();

  qint64 limitBytes_;
  qint64 costBytes_ = 0;
  std::list<Entry> entries_; // most recently used first
  std::unordered_map<QString, std::list<Entry>::iterator> byKey_;
};

} // namespace photos
