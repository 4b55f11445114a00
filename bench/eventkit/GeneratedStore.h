#pragma once
// Generated vdir stores for the benchmarks of the calendar store and of what
// builds on it: events over ten years plus reminders, each with ~1 KB of notes
// and reference lines, written once per process into its temporary home.
// Two layouts: three calendars and `lists` reminder lists of numbered files
// (nine events in ten items), or one calendar of `items` UUID-named events
// beside one list of a twentieth as many reminders, as a store synced from a
// server is.

#include "eventkit/EventStore.h"
#include "foundation/Date.h"
#include "foundation/Settings.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace benchdata {

inline constexpr foundation::Date benchmarkNow =
    foundation::Date::sinceReferenceDate(788918400); // 2026-01-01 UTC
inline constexpr double day = 86400;

enum class Shape { numbered, oneFolder };

// A content line of at most 75 octets to a physical line (cut between bytes,
// so for ASCII text), with its CRLF.
QByteArray folded(const QByteArray& line);

// The folder of a generated store of `items` items; `lists` counts the
// reminder lists of the numbered layout.
QString storeData(int items, int lists = 3, Shape shape = Shape::numbered);

// Writes the generated store of `items` items into the folder `root`, made
// where it is missing.
void writeStore(const QString& root, int items, int lists = 3, Shape shape = Shape::numbered);

// Rewrites item `n` of the numbered store at `root` as a peer would: another
// title (numbered by `round`), modified now.
void rewriteItem(const QString& root, int items, int n, int round);

// Starts stores over the generated data reached through the link `name`
// (StoreOver), each reading every item and then gone, until one parses no
// file: its persistent index is complete, as after a user's first start.
// The store's index writer runs behind a start, and at a store's end writes
// what is left for a bounded time only.
void completeIndex(int items, const QString& name, int lists = 3, Shape shape = Shape::numbered);

// A store over the generated data reached through a new folder name, so that
// it gets an index of its own (indexes are shared per folder name).
class StoreOver {
public:
  StoreOver(int items, const QString& name, int lists = 3, Shape shape = Shape::numbered)
      : link_(prepareLink(items, name, lists, shape)), calendars_(QStringLiteral("calendarsFolder"), link_ + "/calendars"),
        reminders_(QStringLiteral("remindersFolder"), link_ + "/reminders"),
        store_(std::make_unique<eventkit::EventStore>()) {}
  eventkit::EventStore& operator*() { return *store_; }
  eventkit::EventStore* operator->() { return store_.get(); }

  // The generated data reached through a link of that name in the temporary home.
  static QString prepareLink(int items, const QString& name, int lists = 3, Shape shape = Shape::numbered);

private:
  QString link_;
  foundation::ScopedSetting calendars_;
  foundation::ScopedSetting reminders_;
  std::unique_ptr<eventkit::EventStore> store_;
};

} // namespace benchdata
