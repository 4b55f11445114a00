#pragma once
// Calendar fields of a date, each present or absent, as a calendar reads or
// builds them. Months count from 1; weekdays from 1 (Sunday) to 7 (Saturday).

#include <optional>

namespace foundation {

struct DateComponents {
  std::optional<int> year = std::nullopt;
  std::optional<int> month = std::nullopt;
  std::optional<int> day = std::nullopt;
  std::optional<int> hour = std::nullopt;
  std::optional<int> minute = std::nullopt;
  std::optional<int> second = std::nullopt;
  std::optional<int> weekday = std::nullopt;
  std::optional<int> weekOfYear = std::nullopt;
  std::optional<int> yearForWeekOfYear = std::nullopt;

  bool operator==(const DateComponents&) const = default;
};

} // namespace foundation
