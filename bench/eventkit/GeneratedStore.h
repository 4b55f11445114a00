#pragma once
// Generated vdir stores for the benchmarks of the calendar store and of what
// builds on it: events over ten years plus reminders, each with ~1 KB of notes
// and reference lines, written once per process into its temporary home.

#include "eventkit/EventStore.h"
#include "foundation/Date.h"
#include "foundation/Settings.h"

#include <QString>

#include <memory>

namespace benchdata {

inline constexpr foundation::Date benchmarkNow =
    foundation::Date::sinceReferenceDate(788918400); // 2026-01-01 UTC
inline constexpr double day = 86400;

// The folder of a generated store of `items` items (nine events in ten),
// its reminders spread over `lists` reminder lists.
QString storeData(int items, int lists = 3);

// Rewrites item `n` of the store at `root` as a peer would: another title
// (numbered by `round`), modified now.
void rewriteItem(const QString& root, int items, int n, int round);

// A store over the generated data reached through a new folder name, so that
// it gets an index of its own (indexes are shared per folder name).
class StoreOver {
public:
  StoreOver(int items, const QString& name, int lists = 3)
      : link_(prepareLink(items, name, lists)), calendars_(QStringLiteral("calendarsFolder"), link_ + "/calendars"),
        reminders_(QStringLiteral("remindersFolder"), link_ + "/reminders"),
        store_(std::make_unique<eventkit::EventStore>()) {}
  eventkit::EventStore& operator*() { return *store_; }
  eventkit::EventStore* operator->() { return store_.get(); }

  // The generated data reached through a link of that name in the temporary home.
  static QString prepareLink(int items, const QString& name, int lists = 3);

private:
  QString link_;
  foundation::ScopedSetting calendars_;
  foundation::ScopedSetting reminders_;
  std::unique_ptr<eventkit::EventStore> store_;
};

} // namespace benchdata
