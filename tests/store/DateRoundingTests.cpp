#include "store/DateRounding.h"

#include "foundation/Calendar.h"

#include <gtest/gtest.h>

using foundation::Calendar;
using foundation::DateComponents;

namespace {

struct RoundingCase {
  const char* name;
  const char* timeZone;
  DateComponents given;
  DateComponents expected;
};

void PrintTo(const RoundingCase& example, std::ostream* out) { *out << example.name; }

class RoundingTest : public testing::TestWithParam<RoundingCase> {};

foundation::Date at(const Calendar& calendar, const DateComponents& components) {
  return calendar.date(components).value();
}

TEST_P(RoundingTest, CutsTheLocalTimeDownToItsHalfHour) {
  const foundation::TimeZone zone(GetParam().timeZone);
  foundation::ScopedCalendarPreferences preferences(foundation::Locale("en_US"), zone);
  const Calendar calendar = Calendar::current();
  EXPECT_EQ(roundedDownToNearestThirtyMinutes(at(calendar, GetParam().given)),
            at(calendar, GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Times, RoundingTest,
    testing::Values(
        RoundingCase{
            "justBeforeTheHalfHour", "Europe/Berlin", {2026, 3, 2, 10, 29, 59}, {2026, 3, 2, 10, 0, 0}},
        RoundingCase{"onTheHalfHour", "Europe/Berlin", {2026, 3, 2, 10, 30, 0}, {2026, 3, 2, 10, 30, 0}},
        RoundingCase{"afterTheHalfHour", "Europe/Berlin", {2026, 3, 2, 10, 47, 33}, {2026, 3, 2, 10, 30, 0}},
        RoundingCase{
            "lastHalfHourOfTheDay", "Europe/Berlin", {2026, 3, 2, 23, 59, 59}, {2026, 3, 2, 23, 30, 0}},
        // A zone a quarter of an hour off the hour: the local minute counts.
        RoundingCase{"quarterHourZone", "Asia/Kathmandu", {2026, 3, 2, 10, 20, 0}, {2026, 3, 2, 10, 0, 0}},
        RoundingCase{"halfHourZone", "America/St_Johns", {2026, 7, 1, 6, 59, 1}, {2026, 7, 1, 6, 30, 0}}),
    [](const testing::TestParamInfo<RoundingCase>& info) { return info.param.name; });

TEST(Rounding, DropsFractionsOfASecond) {
  foundation::ScopedCalendarPreferences preferences(foundation::Locale("en_US"), foundation::TimeZone("UTC"));
  const foundation::Date date = foundation::Date::sinceReferenceDate(788918400 + 30 * 60 + 0.75);
  EXPECT_EQ(roundedDownToNearestThirtyMinutes(date),
            foundation::Date::sinceReferenceDate(788918400 + 30 * 60));
}

} // namespace
