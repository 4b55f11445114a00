#include "ItemRecord.h"

#include <mutex>
#include <unordered_set>

namespace eventkit {

const QString* sharedZoneName(const QString& zone) {
  if (zone.isEmpty()) return nullptr;
  // A few names, kept for the process's life: their addresses stay valid.
  static std::mutex mutex;
  static std::unordered_set<QString> names;
  std::lock_guard lock(mutex);
  return &*names.insert(zone).first;
}

} // namespace eventkit
