#pragma once
// What events and reminders share. Items are reference objects, as the system
// uses them: read from the store, changed in place, handed back to `save`.
// Each remembers the file version it was read from, so a save or removal that
// would overwrite another program's change is refused.

#include "eventkit/Calendar.h"
#include "foundation/Date.h"

#include <QString>

#include <memory>
#include <optional>

namespace eventkit {

namespace detail {
// The file an item was read from and the version of it that was read.
struct FileVersion {
  QString path; // empty for an item never saved
  quint64 contentHash = 0;
  qint64 size = 0;
};
} // namespace detail

class CalendarItem {
public:
  virtual ~CalendarItem() = default;

  std::optional<Calendar> calendar;
  QString title;
  std::optional<QString> notes;

  // The item's UID; empty until the item is first saved.
  const QString& calendarItemIdentifier() const { return uid_; }
  std::optional<foundation::Date> creationDate() const { return creationDate_; }
  std::optional<foundation::Date> lastModifiedDate() const { return lastModifiedDate_; }

protected:
  CalendarItem() = default;

private:
  friend struct ItemAccess;
  QString uid_;
  std::optional<foundation::Date> creationDate_;
  std::optional<foundation::Date> lastModifiedDate_;
  detail::FileVersion version_;
};

using CalendarItemPtr = std::shared_ptr<CalendarItem>;

} // namespace eventkit
