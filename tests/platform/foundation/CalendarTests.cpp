/*
 * Checks calendar arithmetic by comparing its results with instants written in UTC, while the
 * calendar itself often works in New York, Berlin or São Paulo. The zone's offset is therefore
 * part of many expected values, and a clock change shows up as an hour's difference. Week labels,
 * adding units and counting whole days run as parameterised suites over tables of cases, and the
 * remaining tests stand alone. Tests of the current calendar and of today install scoped
 * preferences or a manual clock, which take effect for as long as the object lives.
 */
#include "foundation/Calendar.h"

#include "foundation/Clock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace foundation;

namespace {

// An instant given in UTC, built with Qt, apart from the calendar under test.
Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC));
}

// The locale supplies the week rules and the zone supplies the offset; neither is derived from the
// other.
Calendar calendarIn(const char* locale, const char* zone = "UTC") {
  return Calendar(Locale(locale), TimeZone(zone));
}

} // namespace

// `day` may be any day of the week, and `weekStart` is midnight UTC on its first day. The label's
// year can differ from the calendar year: 31 December 2024 lies in week 1 of 2025.
struct WeekCase {
  const char* locale;
  Date day;
  Date weekStart;
  int weekOfYear;
  int yearForWeekOfYear;
};

class CalendarWeeks : public testing::TestWithParam<WeekCase> {};

// Every day of the week holding `day` carries the same week label, and the
// label alone names 00:00 of the locale's first weekday.
TEST_P(CalendarWeeks, AllDaysOfAWeekShareOneLabelThatNamesItsFirstDay) {
  const WeekCase& week = GetParam();
  const Calendar calendar = calendarIn(week.locale);
  // Walks the week from its first day, so a label that changed at New Year in the middle of the
  // week would fail at that offset.
  for (int offset = 0; offset < 7; ++offset) {
    const Date day = *calendar.dateByAdding(Calendar::Component::day, offset, week.weekStart);
    const DateComponents label = calendar.dateComponents(
        {Calendar::Component::yearForWeekOfYear, Calendar::Component::weekOfYear}, day);
    EXPECT_EQ(label.weekOfYear, week.weekOfYear) << "day " << offset;
    EXPECT_EQ(label.yearForWeekOfYear, week.yearForWeekOfYear) << "day " << offset;
  }
  const DateComponents label = calendar.dateComponents(
      {Calendar::Component::yearForWeekOfYear, Calendar::Component::weekOfYear}, week.day);
  // The label has no weekday, so the calendar must choose the first day itself.
  EXPECT_EQ(calendar.date(label), week.weekStart);
  const auto interval = calendar.dateInterval(Calendar::Component::weekOfYear, week.day);
  ASSERT_TRUE(interval);
  EXPECT_EQ(interval->start, week.weekStart);
  // The end is the start of the next week. A fixed 7 * 86400 seconds is right because these
  // calendars are in UTC, which has no clock changes.
  EXPECT_EQ(interval->end, week.weekStart.addingTimeInterval(7 * 86400));
}

// The cases sit around New Year, where the two rules part. 1 January 2021 was a Friday: in en_US
// its week, from 27 December, is week 1 of 2021. In en_GB the week from 28 December has just three
// days in 2021, fewer than four, so it stays week 53 of 2020.
INSTANTIATE_TEST_SUITE_P(
    Locales, CalendarWeeks,
    testing::Values(
        // Sunday first, the week holding 1 January is week 1.
        WeekCase{"en_US", utc(2024, 1, 31), utc(2024, 1, 28), 5, 2024},   // 28 January - 3 February
        WeekCase{"en_US", utc(2024, 12, 31), utc(2024, 12, 29), 1, 2025}, // 29 December - 4 January
        WeekCase{"en_US", utc(2025, 1, 2), utc(2024, 12, 29), 1, 2025},
        WeekCase{"en_US", utc(2021, 1, 1), utc(2020, 12, 27), 1, 2021},
        // Monday first, week 1 holds at least four days of the new year.
        WeekCase{"de_DE", utc(2024, 1, 31), utc(2024, 1, 29), 5, 2024}, // 29 January - 4 February
        WeekCase{"de_DE", utc(2024, 12, 31), utc(2024, 12, 30), 1, 2025},
        WeekCase{"en_GB", utc(2025, 1, 5), utc(2024, 12, 30), 1, 2025},
        WeekCase{"en_GB", utc(2021, 1, 1), utc(2020, 12, 28), 53, 2020},
        WeekCase{"de_DE", utc(2021, 1, 3), utc(2020, 12, 28), 53, 2020}));

TEST(Calendar, FirstWeekdayComesFromTheLocaleUnlessGiven) {
  // Weekdays count from 1 for Sunday, so 2 is Monday.
  EXPECT_EQ(calendarIn("en_US").firstWeekday(), 1);
  EXPECT_EQ(calendarIn("de_DE").firstWeekday(), 2);
  EXPECT_EQ(calendarIn("en_GB").minimumDaysInFirstWeek(), 4);
  // The third argument overrides the locale's first weekday. 28 January 2024 was a Sunday, so with
  // Monday first it closes the week begun on the 22nd, whereas plain en_US would start a new week
  // on it.
  const Calendar mondayUS(Locale("en_US"), TimeZone("UTC"), 2);
  EXPECT_EQ(mondayUS.firstWeekday(), 2);
  EXPECT_EQ(mondayUS.dateInterval(Calendar::Component::weekOfYear, utc(2024, 1, 28))->start,
            utc(2024, 1, 22));
}

TEST(Calendar, CurrentFollowsTheScopedPreferences) {
  {
    ScopedCalendarPreferences preferences(Locale("de_DE"), TimeZone("Europe/Berlin"));
    EXPECT_EQ(Calendar::current().firstWeekday(), 2);
    EXPECT_EQ(Calendar::current().timeZone().identifier(), "Europe/Berlin");
    EXPECT_EQ(Locale::current().identifier(), "de_DE");
    {
      // Overrides the first weekday on top of a locale that starts on Monday. When this object
      // goes out of scope the outer preferences must return, not the process defaults.
      ScopedCalendarPreferences inner(Locale("de_DE"), TimeZone("UTC"), 1);
      EXPECT_EQ(Calendar::current().firstWeekday(), 1);
    }
    EXPECT_EQ(Calendar::current().firstWeekday(), 2);
  }
  // The test environment's LANG and TZ.
  EXPECT_EQ(Locale::current().identifier(), "en_US");
  EXPECT_EQ(Calendar::current().timeZone().identifier(), "UTC");
}

TEST(Calendar, ComponentsAreReadInTheCalendarsTimeZone) {
  const Date instant = utc(2024, 1, 1, 2, 30, 15); // Sunday 21:30:15 of 31 December in New York
  const DateComponents components =
      calendarIn("en_US", "America/New_York")
          .dateComponents({Calendar::Component::year, Calendar::Component::month, Calendar::Component::day,
                           Calendar::Component::hour, Calendar::Component::minute,
                           Calendar::Component::second, Calendar::Component::weekday},
                          instant);
  // Compares the whole struct, so a field that was not asked for must stay unset.
  EXPECT_EQ(components,
            (DateComponents{
                .year = 2023, .month = 12, .day = 31, .hour = 21, .minute = 30, .second = 15, .weekday = 1}));
  // The same instant read in UTC is already Monday 1 January, so the weekday depends on the zone
  // as much as the date does.
  EXPECT_EQ(calendarIn("en_US").component(Calendar::Component::weekday, instant), 2); // Monday in UTC
}

TEST(Calendar, DateFromComponentsCarriesOverflowAndDefaultsTheRest) {
  const Calendar calendar = calendarIn("en_US", "Europe/Berlin");
  // Berlin is an hour ahead of UTC in January, so 09:05 there is 08:05 UTC.
  EXPECT_EQ(calendar.date({.year = 2024, .month = 1, .day = 31, .hour = 9, .minute = 5}),
            utc(2024, 1, 31, 8, 5));
  // Month 13 of 2024 becomes January 2025. The missing hour counts as 0, and midnight in Berlin is
  // 23:00 UTC on the day before.
  EXPECT_EQ(calendar.date({.year = 2024, .month = 13, .day = 1}), utc(2024, 12, 31, 23));
  // Day 0 is the day before the 1st, here 29 February because 2024 is a leap year; its midnight in
  // Berlin is 23:00 UTC on the 28th.
  EXPECT_EQ(calendar.date({.year = 2024, .month = 3, .day = 0}), utc(2024, 2, 28, 23));
}

// `start` and `expected` are UTC instants, while `added` is applied to New York's wall time.
// `what` is printed when the case fails.
struct AddCase {
  const char* what;
  Date start;
  DateComponents added;
  Date expected;
};

class CalendarAdding : public testing::TestWithParam<AddCase> {};

TEST_P(CalendarAdding, AddsCalendarUnitsInNewYork) {
  const Calendar calendar = calendarIn("en_US", "America/New_York");
  EXPECT_EQ(calendar.dateByAdding(GetParam().added, GetParam().start), GetParam().expected)
      << GetParam().what;
}

// Days, weeks and months keep the wall time, and minutes count elapsed time. Noon in New York is
// 17:00 UTC in winter and 16:00 in summer, so a day added to noon on 9 March 2024 lands 23 hours
// later. Fifteen minutes from 06:50 UTC, which is 01:50 local, give 07:05 UTC, shown there as
// 03:05. A day the target month lacks is cut back to its last day.
INSTANTIATE_TEST_SUITE_P(Cases, CalendarAdding,
                         testing::Values(AddCase{"a month from 31 January ends on 29 February",
                                                 utc(2024, 1, 31, 17),
                                                 {.month = 1},
                                                 utc(2024, 2, 29, 17)},
                                         AddCase{"a month back from 31 March ends on 28 February",
                                                 utc(2023, 3, 31, 16),
                                                 {.month = -1},
                                                 utc(2023, 2, 28, 17)},
                                         AddCase{"a day over the spring change keeps noon (23 hours)",
                                                 utc(2024, 3, 9, 17),
                                                 {.day = 1},
                                                 utc(2024, 3, 10, 16)},
                                         AddCase{"15 minutes are 15 minutes over the change",
                                                 utc(2024, 3, 10, 6, 50),
                                                 {.minute = 15},
                                                 utc(2024, 3, 10, 7, 5)},
                                         AddCase{"a day past the year's end carries into January",
                                                 utc(2025, 1, 1, 4, 59),
                                                 {.day = 1},
                                                 utc(2025, 1, 2, 4, 59)},
                                         AddCase{"minus one week",
                                                 utc(2024, 1, 3, 17),
                                                 {.weekOfYear = -1},
                                                 utc(2023, 12, 27, 17)}));

struct DaysCase {
  const char* what;
  Date from;
  Date to;
  int days;
};

class CalendarWholeDays : public testing::TestWithParam<DaysCase> {};

// The sign follows the direction from `from` to `to`, and a part of a day is dropped: 36 hours
// backwards give -1, where rounding down would give -2.
TEST_P(CalendarWholeDays, CountsWholeCalendarDaysTruncatedTowardsZero) {
  const Calendar calendar = calendarIn("en_US", "America/New_York");
  EXPECT_EQ(calendar.dateComponents({Calendar::Component::day}, GetParam().from, GetParam().to).day,
            GetParam().days)
      << GetParam().what;
}

// A day is complete when the wall time comes round again, not after 24 hours. From noon on 2
// November 2024, 24 hours reach just 11:00 on the 3rd, since the clocks went back, so the count is
// still 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarWholeDays,
    testing::Values(DaysCase{"same instant", utc(2024, 1, 1), utc(2024, 1, 1), 0},
                    DaysCase{"a minute short of a day", utc(2024, 1, 1, 12), utc(2024, 1, 2, 11, 59), 0},
                    DaysCase{"noon to noon over the spring change is a day in 23 hours", utc(2024, 3, 9, 17),
                             utc(2024, 3, 10, 16), 1},
                    DaysCase{"24 hours over the autumn change are not yet a day", utc(2024, 11, 2, 16),
                             utc(2024, 11, 3, 16), 0},
                    DaysCase{"29 days and a second less than 30", utc(2024, 1, 1, 0, 0, 1), utc(2024, 1, 31),
                             29},
                    DaysCase{"backwards a day and a half", utc(2024, 1, 3, 12), utc(2024, 1, 2), -1}));

TEST(Calendar, DifferenceInSeveralUnitsTakesTheLargestFirst) {
  const Calendar calendar = calendarIn("en_US");
  const DateComponents difference = calendar.dateComponents(
      {Calendar::Component::month, Calendar::Component::day, Calendar::Component::hour}, utc(2024, 1, 31, 10),
      utc(2024, 3, 2, 9));
  // One month from 31 January at 10:00 is cut back to 29 February at 10:00. One day more is 1
  // March at 10:00, and 23 hours remain to 2 March at 09:00. Taking the units in another order
  // would give different numbers.
  EXPECT_EQ(difference, (DateComponents{.month = 1, .day = 1, .hour = 23}));
}

TEST(Calendar, StartOfDayAndSameDayFollowTheTimeZone) {
  const Calendar newYork = calendarIn("en_US", "America/New_York");
  // Its zone is UTC; the British locale has no effect on where a day starts.
  const Calendar london = calendarIn("en_GB", "UTC");
  const Date lateEvening = utc(2024, 2, 1, 4, 30); // 23:30 on 31 January in New York
  // Midnight in New York on 31 January is 05:00 UTC, so the day starts on an earlier UTC date than
  // the instant falls on in UTC.
  EXPECT_EQ(newYork.startOfDay(lateEvening), utc(2024, 1, 31, 5));
  EXPECT_EQ(london.startOfDay(lateEvening), utc(2024, 2, 1));
  EXPECT_TRUE(newYork.isDateInSameDayAs(lateEvening, utc(2024, 1, 31, 5)));
  // 05:00 UTC on 1 February is the very start of the next day in New York, just half an hour after
  // `lateEvening`.
  EXPECT_FALSE(newYork.isDateInSameDayAs(lateEvening, utc(2024, 2, 1, 5)));
  EXPECT_FALSE(london.isDateInSameDayAs(lateEvening, utc(2024, 1, 31, 23, 59)));
}

TEST(Calendar, StartOfADayWithoutMidnightIsTheEndOfTheGap) {
  // Clocks in São Paulo went from 00:00 to 01:00 on 4 November 2018.
  const Calendar calendar = calendarIn("pt_BR", "America/Sao_Paulo");
  // The first moment of that day is 01:00 local time, two hours behind UTC after the change, hence
  // 03:00 UTC.
  EXPECT_EQ(calendar.startOfDay(utc(2018, 11, 4, 15)), utc(2018, 11, 4, 3));
  const auto day = calendar.dateInterval(Calendar::Component::day, utc(2018, 11, 4, 15));
  ASSERT_TRUE(day);
  // The next midnight is 02:00 UTC on 5 November, an hour short of a full 24.
  EXPECT_EQ(day->duration(), 23 * 3600);
}

// The date argument picks the day, as read in the calendar's zone, and its own time of day is
// replaced.
TEST(Calendar, SettingTheTimeOfDayResolvesGapsAndRepeats) {
  const Calendar calendar = calendarIn("en_US", "America/New_York");
  // 02:30 does not exist on 10 March 2024: the next existing time is 03:00 EDT.
  EXPECT_EQ(calendar.dateBySettingHour(2, 30, 0, utc(2024, 3, 10, 16)), utc(2024, 3, 10, 7));
  // 01:30 occurs twice on 3 November 2024: the first is EDT.
  EXPECT_EQ(calendar.dateBySettingHour(1, 30, 0, utc(2024, 11, 3, 16)), utc(2024, 11, 3, 5, 30));
  // 23:59 UTC is 18:59 in New York on the same day, so setting 09:00 moves back to 14:00 UTC.
  EXPECT_EQ(calendar.dateBySettingHour(9, 0, 0, utc(2024, 1, 31, 23, 59)), utc(2024, 1, 31, 14));
  // Values out of range give no date here, unlike components passed to date(), where month 13
  // carries into the next year.
  EXPECT_FALSE(calendar.dateBySettingHour(24, 0, 0, utc(2024, 1, 31)));
  EXPECT_FALSE(calendar.dateBySettingHour(9, 60, 0, utc(2024, 1, 31)));
}

TEST(Calendar, MonthAndYearIntervals) {
  const Calendar calendar = calendarIn("en_US", "Europe/Berlin");
  const auto month = calendar.dateInterval(Calendar::Component::month, utc(2024, 2, 15));
  ASSERT_TRUE(month);
  // February starts at midnight in Berlin, which is 23:00 UTC on 31 January. The end is the start
  // of March, so the leap day is inside the interval.
  EXPECT_EQ(month->start, utc(2024, 1, 31, 23));
  EXPECT_EQ(month->end, utc(2024, 2, 29, 23));
  const auto year = calendar.dateInterval(Calendar::Component::year, utc(2024, 6, 1));
  ASSERT_TRUE(year);
  // The given date is in summer, but both ends take the winter offset of one hour, because the
  // offset is looked up for the boundary itself.
  EXPECT_EQ(year->start, utc(2023, 12, 31, 23));
  EXPECT_EQ(year->end, utc(2024, 12, 31, 23));
  // An interval for the hour is not offered, and the result is empty.
  EXPECT_FALSE(calendar.dateInterval(Calendar::Component::hour, utc(2024, 6, 1)));
}

TEST(Calendar, TodayFollowsTheInstalledClock) {
  ManualClock clock(utc(2024, 1, 31, 23, 59));
  const Calendar calendar = calendarIn("en_US");
  EXPECT_TRUE(calendar.isDateInToday(utc(2024, 1, 31)));
  // Sixty seconds from 23:59 reach exactly midnight, which already counts as the new day. The
  // calendar was made before the advance, so it must ask the clock at each call and not keep a
  // date from its construction.
  clock.advance(60);
  EXPECT_FALSE(calendar.isDateInToday(utc(2024, 1, 31)));
  EXPECT_TRUE(calendar.isDateInToday(utc(2024, 2, 1, 12)));
}

TEST(TimeZone, OffsetFromGMTIncludesDaylightSavingTime) {
  const TimeZone berlin("Europe/Berlin");
  EXPECT_EQ(berlin.secondsFromGMT(utc(2024, 1, 15)), 3600);
  EXPECT_EQ(berlin.secondsFromGMT(utc(2024, 7, 15)), 7200);
  // An unknown zone name gives an offset of 0 instead of failing.
  EXPECT_EQ(TimeZone("No/Such_Zone").secondsFromGMT(utc(2024, 7, 15)), 0);
}
