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

  // Names the file that holds the item in its store: the UID while no other
  // file of the store holds that UID, else the UID with the calendar's and
  // the file's names. Empty until the item is first saved.
  const QString& calendarItemIdentifier() const { return identifier_; }
  // The UID in the item's file, as other programs know the item; a save never changes it.
  const QString& calendarItemExternalIdentifier() const { return uid_; }
  std::optional<foundation::Date> creationDate() const { return creationDate_; }
  std::optional<foundation::Date> lastModifiedDate() const { return lastModifiedDate_; }

protected:
  CalendarItem() = default;

private:
  friend struct ItemAccess;
  QString identifier_;
  QString uid_;
  std::optional<foundation::Date> creationDate_;
  std::optional<foundation::Date> lastModifiedDate_;
  detail::FileVersion version_;
};

using CalendarItemPtr = std::shared_ptr<CalendarItem>;

} // namespace eventkit
