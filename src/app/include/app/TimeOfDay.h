#pragma once
// The arithmetic of the custom time picker: a date's time of day on the
// 12-hour clock with the minute rounded down to its quarter hour, and a date
// rewritten to a chosen hour and minute on its own calendar day.

#include "foundation/Calendar.h"
#include "foundation/Date.h"

#include <optional>

struct TwelveHourTime {
  int hour = 1;   // 1 to 12
  int minute = 0; // 0, 15, 30 or 45
  bool isAM = true;
  bool operator==(const TwelveHourTime&) const = default;
};

// The picker's fields for `date` in `calendar`.
TwelveHourTime twelveHourTime(foundation::Date date,
                              const foundation::Calendar& calendar = foundation::Calendar::current());

// The hour on the 24-hour clock: 12 AM is 0, 12 PM is 12.
int twentyFourHour(int hour, bool isAM);

// The year, month and day of `date` at `time`, seconds zero; none when the
// calendar cannot form that date.
std::optional<foundation::Date>
dateAtTime(foundation::Date date, const TwelveHourTime& time,
           const foundation::Calendar& calendar = foundation::Calendar::current());
