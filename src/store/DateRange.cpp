#include "store/DateRange.h"

#include "foundation/Calendar.h"

using foundation::Calendar;
using foundation::Date;

std::optional<DateRange> DateRange::fromRawValue(const QString& text) {
  for (Case value : allCases)
    if (DateRange(value).rawValue() == text) return DateRange(value);
  return std::nullopt;
}

QString DateRange::rawValue() const {
  switch (case_) {
  case pastWeek:
    return QStringLiteral("Past Week");
  case pastMonth:
    return QStringLiteral("Past Month");
  case pastThreeMonths:
    return QStringLiteral("Past 3 Months");
  case pastYear:
    return QStringLiteral("Past Year");
  }
  return {};
}

Date DateRange::range(Date now) const {
  const auto [component, amount] = [this]() -> std::pair<Calendar::Component, int> {
    switch (case_) {
    case pastWeek:
      return {Calendar::Component::weekOfYear, -1};
    case pastMonth:
      return {Calendar::Component::month, -1};
    case pastThreeMonths:
      return {Calendar::Component::month, -3};
    case pastYear:
      return {Calendar::Component::year, -1};
    }
    return {Calendar::Component::day, 0};
  }();
  return Calendar::current().dateByAdding(component, amount, now).value_or(now);
}
