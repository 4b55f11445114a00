#pragma once
// The period of the screens that show the entries of a recent span
// (statistics, journal browser, projects): the past week, month, three months
// or year, counted back from the current instant on the user's calendar. A
// period has no end: entries dated after now belong to every period.

#include "foundation/Date.h"

#include <QString>

#include <array>
#include <optional>

class DateRange {
public:
  enum Case { pastWeek, pastMonth, pastThreeMonths, pastYear };

  constexpr DateRange(Case value = pastWeek) : case_(value) {}
  static constexpr std::array<Case, 4> allCases{pastWeek, pastMonth, pastThreeMonths, pastYear};
  // Exactly "Past Week", "Past Month", "Past 3 Months" or "Past Year".
  static std::optional<DateRange> fromRawValue(const QString& text);

  constexpr Case value() const { return case_; }
  // Also the display text.
  QString rawValue() const;
  // The start of the period: `now` moved back by the period on the user's
  // calendar (a month back from 31 March is the last day of February); `now`
  // itself when the calendar cannot form that date.
  foundation::Date range(foundation::Date now = foundation::Date::now()) const;

  constexpr bool operator==(const DateRange&) const = default;

private:
  Case case_;
};
