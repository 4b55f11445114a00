#pragma once
// The lock of a root index. A refresh that reads files says so while it holds
// the lock, handing over the collections it listed first, so a listing of
// calendars takes those rather than waiting for the files to be read (a large
// first start, or one very long file, reads for seconds).

#include <QColor>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

namespace eventkit {

// What a listing of calendars shows of a collection.
struct CollectionLooks {
  QString identifier;
  QString title;
  QColor color;
};

class RootLock {
public:
  void lock();
  bool try_lock();
  void unlock();

  // Takes the lock and answers nothing, unless its holder reads files: then
  // answers the collections the holder listed, without the lock.
  std::optional<std::vector<CollectionLooks>> lockOrListedCollections();

  // By the holder, from a listing of the collections until the files are read.
  void beginReadingFiles(std::vector<CollectionLooks> listed);
  void endReadingFiles();

private:
  std::mutex state_;
  std::condition_variable changed_;
  bool held_ = false;
  bool readingFiles_ = false;
  std::vector<CollectionLooks> listed_;
};

} // namespace eventkit
