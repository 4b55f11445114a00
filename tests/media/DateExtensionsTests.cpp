#include "media/DateExtensions.h"

#include "foundation/Calendar.h"
#include "foundation/Log.h"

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

TEST(ISO8601, ThePhotoIdentifiersDateFormRoundTripsAndIsLogged) {
  foundation::LogCapture log;
  const foundation::Date created = foundation::Date::since1970(1709647629.123); // 2024-03-05 14:07:09.123 UTC
  const QString text = iso8601String(created);
  EXPECT_EQ(text, "2024-03-05T14:07:09.123Z");
  const std::optional<foundation::Date> read = fromISO8601String(text);
  ASSERT_TRUE(read);
  EXPECT_NEAR(read->timeIntervalSince(created), 0, 0.0005);
  EXPECT_EQ(iso8601String(*read), text);
  EXPECT_EQ(log.lines(), (QStringList{"Formatted date string: 2024-03-05T14:07:09.123Z",
                                      "Parsed date from string '<private: 24 chars>': 2024-03-05T14:07:09.123Z",
                                      "Formatted date string: 2024-03-05T14:07:09.123Z"}));
}

TEST(ISO8601, ReadsOffsetsButNotDatesWithoutFractionalSeconds) {
  foundation::LogCapture log;
  const std::optional<foundation::Date> east = fromISO8601String("2024-03-05T16:07:09.123+02:00");
  ASSERT_TRUE(east);
  EXPECT_NEAR(east->timeIntervalSince1970(), 1709647629.123, 0.0005);
  EXPECT_EQ(fromISO8601String("2024-03-05T14:07:09Z"), std::nullopt);
  EXPECT_EQ(fromISO8601String(""), std::nullopt);
  EXPECT_EQ(log.lines().value(1), "Parsed date from string '<private: 20 chars>': nil");
}

} // namespace
