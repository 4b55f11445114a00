#pragma once
// The state behind an EventStore: its two root indexes (one object when both
// roots name the same folder) and its uncommitted writes.

#include "ItemRecord.h"
#include "RootIndex.h"

#include "eventkit/EventStore.h"

#include <QSet>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace eventkit {

struct EventStore::Impl {
  QString eventsFolder;
  QString remindersFolder;
  std::shared_ptr<RootIndex> events;
  std::shared_ptr<RootIndex> reminders;

  std::mutex pendingMutex;
  std::vector<std::function<foundation::Result<void>()>> pending;
  std::mutex fetchMutex;
  QSet<FetchIdentifier> cancelledFetches;
  FetchIdentifier nextFetch = 1;

  bool sharedRoot() const { return events == reminders; }
  RootIndex& index(EntityType type) const { return type == EntityType::event ? *events : *reminders; }
  Calendar calendarOf(const CollectionState& collection, const RootIndex& index) const;
  Calendar calendarOf(const CollectionLooks& collection, const RootIndex& index) const;
  // Runs a write now, or keeps it for `commit` when `commit` is false.
  foundation::Result<void> perform(std::function<foundation::Result<void>()> write, bool commit);
};

// The root folder of `type`, from its setting.
QString storeFolder(EntityType type);

// Holds the locks of the indexes of the kinds `roots` names and brings them
// up to date from disk: a root no query needs is neither locked nor read.
class LockedIndexes {
public:
  enum class Refresh {
    everything, // every collection and file, for a read of items
    collections, // only the list of collections, for a read of calendars
    // Only the list of collections, enough for a write, whose file version is
    // checked against the disk itself; a root not read yet is read in full
    // first, so its persistent index takes the write.
    forWrite,
  };
  LockedIndexes(const EventStore::Impl& impl, EntityMask roots, Refresh refresh = Refresh::everything);

private:
  std::unique_lock<RootLock> events_;
  std::unique_lock<RootLock> reminders_;
};

inline constexpr EntityMask eventRoot{true, false};
inline constexpr EntityMask reminderRoot{false, true};
inline constexpr EntityMask bothRoots{true, true};
inline constexpr EntityMask rootOf(EntityType type) { return type == EntityType::event ? eventRoot : reminderRoot; }

} // namespace eventkit
