/*
 * Checks that dates become text, and ISO 8601 text becomes dates, as locale, time zone and pattern
 * or style demand. Inputs are built from UTC fields by utc(), and formatter() sets up a
 * DateFormatter in one call, so an expected text can be worked out by hand from the fields and the
 * zone. The ISO 8601 tests cover both directions, with and without fractional seconds. The last
 * test switches the current preferences and asks the cached formatters again.
 */
#include "foundation/DateFormatter.h"

#include "foundation/Calendar.h"
#include "foundation/ISO8601DateFormatter.h"

#include <gtest/gtest.h>

using namespace foundation;

namespace {

Date utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
  return Date::fromQDateTime(
      QDateTime(QDate(year, month, day), QTime(hour, minute, second, millisecond), Qt::UTC));
}

// The zone defaults to UTC, so the fields given to utc() reappear unshifted in the text unless a
// test names another zone.
DateFormatter formatter(const char* locale, const QString& pattern, const char* zone = "UTC") {
  DateFormatter result;
  result.setLocale(Locale(locale));
  result.setTimeZone(TimeZone(zone));
  result.setDateFormat(pattern);
  return result;
}

} // namespace

// One row of the pattern table. `expected` is UTF-8 and is decoded with fromUtf8() before
// comparing, which "März" needs.
struct PatternCase {
  const char* locale;
  const char* pattern;
  Date date;
  const char* expected;
};

class DateFormatterPatterns : public testing::TestWithParam<PatternCase> {};

TEST_P(DateFormatterPatterns, FormatsThePatternInTheLocale) {
  const PatternCase& c = GetParam();
  EXPECT_EQ(formatter(c.locale, c.pattern).string(c.date), QString::fromUtf8(c.expected));
}

// Rows worth knowing: a doubled quote in a pattern gives one literal apostrophe ("''yy" gives
// "'24"), `h` writes midnight as 12 AM and 21:30 as 9.30 PM, and `d` does not pad while `dd` does
// (3 against 05).
INSTANTIATE_TEST_SUITE_P(
    Patterns, DateFormatterPatterns,
    testing::Values(
        PatternCase{"en_US", "EEEE", utc(2024, 1, 31), "Wednesday"},
        PatternCase{"de_DE", "EEEE", utc(2024, 1, 31), "Mittwoch"},
        PatternCase{"fr_FR", "EEEE", utc(2024, 1, 31), "mercredi"},
        PatternCase{"en_US", "MMMM", utc(2024, 3, 1), "March"},
        PatternCase{"de_DE", "MMMM", utc(2024, 3, 1), "März"},
        PatternCase{"en_US", "EEE", utc(2024, 1, 31), "Wed"}, PatternCase{"en_US", "d", utc(2024, 2, 3), "3"},
        PatternCase{"en_US", "h:mm a, EEEE d MMMM", utc(2024, 12, 20, 9, 5), "9:05 AM, Friday 20 December"},
        PatternCase{"en_US", "h.mm a, EEEE d MMMM", utc(2024, 12, 18, 21, 30),
                    "9.30 PM, Wednesday 18 December"},
        PatternCase{"en_US", "MMM d, yyyy", utc(2024, 1, 31), "Jan 31, 2024"},
        PatternCase{"en_US", "HH:mm, dd MMM ''yy", utc(2024, 1, 5, 21, 7), "21:07, 05 Jan '24"},
        PatternCase{"en_US", "EEEE, MMMM d, yyyy", utc(2024, 1, 31), "Wednesday, January 31, 2024"},
        PatternCase{"en_US", "h:mm a, EEE d MMM", utc(2024, 1, 31, 0, 0), "12:00 AM, Wed 31 Jan"}));

TEST(DateFormatter, UsesItsTimeZone) {
  // Berlin is one hour ahead in January, so 23:30 on Wednesday the 31st is 00:30 on Thursday. New
  // York is five hours behind, so 03:00 on the 31st is 22:00 on Tuesday the 30th: the weekday has
  // to follow the zone along with the hour.
  EXPECT_EQ(formatter("en_US", "HH:mm EEEE", "Europe/Berlin").string(utc(2024, 1, 31, 23, 30)),
            "00:30 Thursday");
  EXPECT_EQ(formatter("en_US", "HH:mm EEEE", "America/New_York").string(utc(2024, 1, 31, 3)),
            "22:00 Tuesday");
}

TEST(DateFormatter, DefaultsToTheCurrentPreferencesAndNoFormat) {
  // Has to come before the formatter, which is given no locale or zone of its own and must take
  // both from here.
  ScopedCalendarPreferences preferences(Locale("de_DE"), TimeZone("Europe/Berlin"));
  DateFormatter plain;
  EXPECT_EQ(plain.string(utc(2024, 1, 31)), "");
  // 23:30 UTC on 31 January is 00:30 in Berlin on 1 February, so day, month and weekday all move
  // with the zone.
  plain.setDateFormat("EEEE d. MMMM HH:mm");
  EXPECT_EQ(plain.string(utc(2024, 1, 31, 23, 30)), "Donnerstag 1. Februar 00:30");
}

TEST(DateFormatter, StylesFollowTheLocaleAndTheLastSettingWins) {
  DateFormatter styled = formatter("en_US", "EEEE");
  // The style replaces the pattern "EEEE" set before it; no weekday may remain in the text.
  styled.setDateStyle(DateFormatter::Style::mediumStyle);
  EXPECT_EQ(styled.string(utc(2024, 1, 31)), "Jan 31, 2024");
  styled.setDateStyle(DateFormatter::Style::longStyle);
  EXPECT_EQ(styled.string(utc(2024, 1, 31)), "January 31, 2024");
  styled.setDateStyle(DateFormatter::Style::shortStyle);
  EXPECT_EQ(styled.string(utc(2024, 1, 31)), "1/31/24");
  // The style is kept and not the pattern it gave: a locale set afterwards changes the order and
  // separators from 1/31/24 to 31.01.24.
  styled.setLocale(Locale("de_DE"));
  EXPECT_EQ(styled.string(utc(2024, 1, 31)), "31.01.24");
  styled.setDateFormat("d");
  EXPECT_EQ(styled.string(utc(2024, 1, 31)), "31");
  // noStyle counts as a setting too: it clears the pattern "d" and does not fall back to it.
  styled.setDateStyle(DateFormatter::Style::noStyle);
  EXPECT_EQ(styled.string(utc(2024, 1, 31)), "");
}

TEST(DateFormatter, CustomDayPeriodSymbols) {
  DateFormatter lower = formatter("en_US", "h:mma");
  lower.setAMSymbol("am");
  lower.setPMSymbol("pm");
  EXPECT_EQ(lower.string(utc(2024, 1, 31, 9, 5)) + " - " + lower.string(utc(2024, 1, 31, 21, 20)),
            "9:05am - 9:20pm");
  EXPECT_EQ(lower.amSymbol(), "am");
  // A copy has to carry the custom symbols with it, not only the pattern, locale and zone.
  const DateFormatter copy = lower;
  EXPECT_EQ(copy.string(utc(2024, 1, 31, 21, 20)), "9:20pm");
}

TEST(DateFormatter, SymbolsFollowTheLocale) {
  const DateFormatter english = formatter("en_US", "");
  const DateFormatter german = formatter("de_DE", "");
  // Asserted, since front() and at() below are not valid on a shorter list.
  ASSERT_EQ(english.monthSymbols().size(), 12);
  EXPECT_EQ(english.monthSymbols().front(), "January");
  // Months count from 0, so index 2 is March. Weekdays start with Sunday in both locales, which
  // puts Monday at 1 and Saturday last, even though a German week begins on Monday.
  EXPECT_EQ(german.monthSymbols().at(2), QString::fromUtf8("März"));
  EXPECT_EQ(german.shortMonthSymbols().front(), "Jan.");
  ASSERT_EQ(english.weekdaySymbols().size(), 7);
  EXPECT_EQ(english.weekdaySymbols().front(), "Sunday");
  EXPECT_EQ(german.weekdaySymbols().at(1), "Montag");
  EXPECT_EQ(english.shortWeekdaySymbols().back(), "Sat");
}

TEST(ISO8601DateFormatter, WritesInternetDateTimeInUTC) {
  const ISO8601DateFormatter withMilliseconds(ISO8601DateFormatter::withInternetDateTime |
                                              ISO8601DateFormatter::withFractionalSeconds);
  // Pins the numeric value of the two options joined, so renumbering either flag shows up here.
  EXPECT_EQ(withMilliseconds.formatOptions(), 3955u);
  EXPECT_EQ(withMilliseconds.string(utc(2024, 1, 31, 9, 5, 7, 123)), "2024-01-31T09:05:07.123Z");
  // 999 ms plus 0.6 ms is 999.6 ms, which rounds to 1000. The carry has to run through second,
  // minute, hour, day, month and year and must not print as ".1000" or ".000" of the old second.
  EXPECT_EQ(withMilliseconds.string(utc(1999, 12, 31, 23, 59, 59, 999).addingTimeInterval(0.0006)),
            "2000-01-01T00:00:00.000Z");
  const ISO8601DateFormatter whole;
  // Without the fractional option the 900 ms are cut off, not rounded: the second stays 07.
  EXPECT_EQ(whole.string(utc(2024, 1, 31, 9, 5, 7, 900)), "2024-01-31T09:05:07Z");
  EXPECT_EQ(whole.string(Date::sinceReferenceDate(0)), "2001-01-01T00:00:00Z");
}

// Writing and reading back every millisecond of a second gives the same text
// and the same instant to the millisecond.
TEST(ISO8601DateFormatter, RoundTripsEveryMillisecond) {
  const ISO8601DateFormatter formatter(ISO8601DateFormatter::withInternetDateTime |
                                       ISO8601DateFormatter::withFractionalSeconds);
  // The three seconds are an ordinary one, the Unix epoch, and the last one a signed 32-bit count
  // of seconds can hold.
  for (const Date second : {utc(2024, 3, 5, 14, 7, 9), utc(1970, 1, 1), utc(2038, 1, 19, 3, 14, 7)}) {
    for (int millisecond = 0; millisecond < 1000; ++millisecond) {
      // Most thousandths have no exact binary form, so the instant may lie a hair below its
      // millisecond. Cutting off instead of rounding would then print the millisecond before.
      const Date date = second.addingTimeInterval(millisecond / 1000.0);
      const QString text = formatter.string(date);
      const auto read = formatter.date(text);
      // Asserted, since the next lines dereference the result.
      ASSERT_TRUE(read) << text.toStdString();
      // The tolerance is a microsecond, a thousandth of the unit written, so being off by one
      // millisecond fails.
      EXPECT_NEAR(read->timeIntervalSince(date), 0, 1e-6) << text.toStdString();
      EXPECT_EQ(formatter.string(*read), text);
    }
  }
}

TEST(ISO8601DateFormatter, ReadsOffsetsAndRefusesOtherForms) {
  const ISO8601DateFormatter fractional(ISO8601DateFormatter::withInternetDateTime |
                                        ISO8601DateFormatter::withFractionalSeconds);
  const ISO8601DateFormatter whole;
  const Date expected = utc(2024, 1, 31, 9, 5, 7, 123);
  // The offset is subtracted to reach UTC: 10:05 less one hour is 09:05, and 04:35 less minus 4:30
  // is 09:05 as well.
  EXPECT_EQ(fractional.date(u"2024-01-31T10:05:07.123+01:00"), expected);
  EXPECT_EQ(fractional.date(u"2024-01-31T04:35:07.123-04:30"), expected);
  EXPECT_EQ(whole.date(u"2024-02-29T00:00:00Z"), utc(2024, 2, 29));
  // Each text breaks one rule: no fraction, a point without digits, a space for the T, 30
  // February, 29 February outside a leap year, hour 24, no zone, a trailing space, a one-digit
  // month, an offset without its colon, and no text at all.
  for (const char16_t* text :
       {u"2024-01-31T09:05:07Z", u"2024-01-31T09:05:07.Z", u"2024-01-31 09:05:07.123Z",
        u"2024-02-30T09:05:07.123Z", u"2023-02-29T09:05:07.123Z", u"2024-01-31T24:00:00.000Z",
        u"2024-01-31T09:05:07.123", u"2024-01-31T09:05:07.123Z ", u"2024-1-31T09:05:07.123Z",
        u"2024-01-31T09:05:07.123+0100", u""})
    EXPECT_FALSE(fractional.date(text)) << QString::fromUtf16(text).toStdString();
  // The options are strict both ways: a formatter without fractional seconds refuses a text that
  // has them.
  EXPECT_FALSE(whole.date(u"2024-01-31T09:05:07.123Z"));
}

// A cached formatter serves the current locale and zone: changing either
// gives another formatter, never the one made for the earlier preferences.
TEST(DateFormatter, CachedFormattersFollowTheCurrentPreferences) {
  using Style = DateFormatter::Style;
  struct Case {
    const char* locale;
    const char* zone;
    const char* styled; // medium date, short time
    const char* dateOnly;
    const char* pattern; // "h:mm a", day periods in lower case
  };
  // All rows show 21:05 UTC, which is 22:05 in Berlin and 16:05 in New York. The first and last
  // share a locale and differ in zone only, so a cache keyed by locale alone would fail on the
  // last. U+202F is the narrow space that the en_US short time puts before PM.
  const Case cases[] = {
      {"en_US", "UTC", "Jan 31, 2024, 9:05\u202fPM", "Jan 31, 2024", "9:05 pm"},
      {"de_DE", "Europe/Berlin", "31.01.2024, 22:05", "31.01.2024", "10:05 pm"},
      {"en_US", "America/New_York", "Jan 31, 2024, 4:05\u202fPM", "Jan 31, 2024", "4:05 pm"},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so the same three calls are repeated in one process under
    // changed preferences.
    ScopedCalendarPreferences preferences(Locale(c.locale), TimeZone(c.zone));
    SCOPED_TRACE(testing::Message() << c.locale << " " << c.zone);
    const Date date = utc(2024, 1, 31, 21, 5);
    EXPECT_EQ(cachedDateFormatter(Style::mediumStyle, Style::shortStyle).string(date),
              QString::fromUtf8(c.styled));
    EXPECT_EQ(cachedDateFormatter(Style::mediumStyle, Style::noStyle).string(date), c.dateOnly);
    // The pattern fixes the 12-hour form for every locale, so the German row expects "pm" too.
    EXPECT_EQ(cachedDateFormatter("h:mm a", true).string(date), c.pattern);
  }
}
