#pragma once
// Calendar date components as a reminder's due date holds them: year, month
// and day, optionally hour and minute (and second), in no time zone unless one
// is named. Without a time zone they are floating: read in the user's zone.

#include "foundation/Date.h"

#include <QString>
#include <QTimeZone>

#include <optional>

namespace eventkit {

struct DateComponents {
  std::optional<int> year;
  std::optional<int> month;
  std::optional<int> day;
  std::optional<int> hour;
  std::optional<int> minute;
  std::optional<int> second;
  QString timeZone; // an IANA identifier; empty for floating components

  // Year, month, day, hour and minute of `date` in `zone` (no seconds, no zone
  // stored), as due dates are set.
  static DateComponents fromDate(foundation::Date date, const QTimeZone& zone = QTimeZone::systemTimeZone());
  // Year, month and day only (a date-only due date).
  static DateComponents dayOf(foundation::Date date, const QTimeZone& zone = QTimeZone::systemTimeZone());

  bool hasTime() const { return hour.has_value(); }
  // The instant these components name, in their zone or else the user's; none
  // without year, month and day or when they name no valid day.
  std::optional<foundation::Date> date() const;

  bool operator==(const DateComponents&) const = default;
};

} // namespace eventkit
