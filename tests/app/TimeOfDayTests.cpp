#include "app/TimeOfDay.h"

#include "foundation/Calendar.h"
#include "foundation/Locale.h"
#include "foundation/TimeZone.h"

#include <gtest/gtest.h>

using foundation::Calendar;
using foundation::Date;

namespace {

// 2026-03-14 in Berlin, so the day boundary is not UTC's.
const Calendar berlin(foundation::Locale("de_DE"), foundation::TimeZone("Europe/Berlin"));

Date berlinTime(int hour, int minute, int second) {
  foundation::DateComponents components;
  components.year = 2026;
  components.month = 3;
  components.day = 14;
  components.hour = hour;
  components.minute = minute;
  components.second = second;
  return *berlin.date(components);
}

struct ShownCase {
  int hour, minute, second;
  TwelveHourTime shown;
  Date rewritten;
};

void PrintTo(const ShownCase& example, std::ostream* out) {
  *out << example.hour << ":" << example.minute << ":" << example.second;
}

class TimePickerFieldsTest : public testing::TestWithParam<ShownCase> {};

} // namespace

TEST_P(TimePickerFieldsTest, ShowTheQuarterHourOnTheTwelveHourClockAndRewriteToIt) {
  const ShownCase& example = GetParam();
  const Date bound = berlinTime(example.hour, example.minute, example.second);
  const TwelveHourTime shown = twelveHourTime(bound, berlin);
  EXPECT_EQ(shown, example.shown);
  EXPECT_EQ(dateAtTime(bound, shown, berlin), example.rewritten);
}

INSTANTIATE_TEST_SUITE_P(TimePickerTimes, TimePickerFieldsTest,
                         testing::Values(ShownCase{0, 7, 0, {12, 0, true}, berlinTime(0, 0, 0)},
                                         ShownCase{23, 59, 30, {11, 45, false}, berlinTime(23, 45, 0)},
                                         ShownCase{14, 30, 0, {2, 30, false}, berlinTime(14, 30, 0)},
                                         ShownCase{12, 15, 10, {12, 15, false}, berlinTime(12, 15, 0)},
                                         ShownCase{1, 10, 20, {1, 0, true}, berlinTime(1, 0, 0)}));

TEST(TimePickerArithmetic, TwelveIsMidnightInTheMorningAndNoonInTheAfternoon) {
  EXPECT_EQ(twentyFourHour(12, true), 0);
  EXPECT_EQ(twentyFourHour(12, false), 12);
  EXPECT_EQ(twentyFourHour(1, false), 13);
  EXPECT_EQ(twentyFourHour(9, true), 9);
}

TEST(TimePickerArithmetic, SwitchingAmAndPmMovesTwelveHoursOnTheSameDay) {
  const Date morning = *dateAtTime(berlinTime(9, 0, 0), {9, 30, true}, berlin);
  const Date evening = *dateAtTime(morning, {9, 30, false}, berlin);
  EXPECT_EQ(evening.timeIntervalSince(morning), 12 * 3600);
  EXPECT_EQ(*dateAtTime(evening, {9, 30, true}, berlin), morning);
  EXPECT_EQ(*dateAtTime(berlinTime(23, 59, 59), {12, 0, true}, berlin), berlinTime(0, 0, 0));
}
