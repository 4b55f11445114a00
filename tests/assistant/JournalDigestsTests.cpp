/*
 * Checks how diary entries are gathered into day, week, month, quarter and year texts. Each test
 * builds entries at chosen local times, mostly right on or next to a boundary, and compares the
 * joined text, so one string shows which entries were taken, in what order and with which
 * separators. The fixture fixes locale and time zone, on which every boundary depends.
 */
#include "assistant/JournalDigests.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"

#include <gtest/gtest.h>

namespace {

using foundation::Date;

// Berlin's calendar; dates are built from local fields.
class DigestTest : public testing::Test {
protected:
  // Without a time it gives local midnight. It reads the current calendar, so it gives Berlin
  // times only while the fixture's preferences are in force, and the fields must name a real date
  // because the result is dereferenced unchecked.
  static Date local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    foundation::DateComponents fields;
    fields.year = year;
    fields.month = month;
    fields.day = day;
    fields.hour = hour;
    fields.minute = minute;
    fields.second = second;
    return *foundation::Calendar::current().date(fields);
  }
  static DiaryEntry entry(Date date, QString text) {
    DiaryEntry made;
    made.date = date;
    made.text = std::move(text);
    return made;
  }

  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"),
                                                    foundation::TimeZone("Europe/Berlin")};
};

TEST_F(DigestTest, ADayRunsFromItsMidnightToTheNextExcluded) {
  const Entries entries{entry(local(2026, 3, 9, 23, 59, 59), "before"), entry(local(2026, 3, 10), "midnight"),
                        entry(local(2026, 3, 10, 15), ""), entry(local(2026, 3, 10, 20), "evening"),
                        entry(local(2026, 3, 11), "next midnight")};
  // Texts are joined with one line feed. The empty entry at 15:00 still takes its place, which is
  // why two line feeds stand between the words.
  EXPECT_EQ(summarizeEntriesForDay(entries, local(2026, 3, 10, 12)), "midnight\n\nevening");
  EXPECT_EQ(summarizeEntriesForDay(entries, local(2026, 3, 12, 12)), "");
  // A short day across the change to summer time is still one calendar day.
  const Entries spring{entry(local(2026, 3, 29, 0, 30), "a"), entry(local(2026, 3, 29, 23, 30), "b"),
                       entry(local(2026, 3, 30), "c")};
  // This day has 23 hours. Midnight plus 24 hours would be 01:00 on the 30th and would wrongly
  // take in "c".
  EXPECT_EQ(summarizeEntriesForDay(spring, local(2026, 3, 29, 12)), "a\nb");
}

TEST_F(DigestTest, AWeekIncludesBothEndsAndQuarterAndYearAreTheWeek) {
  const Date ending = local(2026, 3, 20, 18);
  // The window runs from 13 March 18:00 to 20 March 18:00. An entry one second outside either end
  // is left out, one exactly on it is taken.
  const Entries entries{entry(local(2026, 3, 13, 17, 59, 59), "too early"),
                        entry(local(2026, 3, 13, 18), "start"), entry(local(2026, 3, 16), "middle"),
                        entry(ending, "end"), entry(ending.addingTimeInterval(1), "too late")};
  EXPECT_EQ(summarizeEntriesForWeek(entries, ending), "start\nmiddle\nend");
  EXPECT_EQ(summarizeEntriesForQuarter(entries, ending), "start\nmiddle\nend");
  EXPECT_EQ(summarizeEntriesForYear(entries, ending), "start\nmiddle\nend");
  EXPECT_EQ(summarizeEntriesForWeek({}, ending), "");
}

TEST_F(DigestTest, AMonthIsTheWeekDigestsOfItsSevenDaySteps) {
  struct Case {
    const char* name;
    Date ending;
    Entries entries;
    QString expected;
  };
  const Entries none;
  // Step digests are joined with a blank line, so three empty ones leave four line feeds. A week
  // can reach back before the 1st, as with March 25. In the last case the first digest holds both
  // 31 March and 7 April, so it ends at midnight on the 7th, and that entry comes again in the
  // second digest.
  for (const Case& example : {
           Case{"at the month's first instant", local(2026, 4, 1), {entry(local(2026, 3, 31), "march")}, ""},
           Case{"on the 1st at noon",
                local(2026, 4, 1, 12),
                {entry(local(2026, 3, 25, 12), "march 25"), entry(local(2026, 4, 1, 11), "april 1")},
                "march 25\napril 1"},
           Case{"three empty steps", local(2026, 4, 20), none, "\n\n\n\n"},
           Case{"steps share their instant and the last repeats",
                local(2026, 4, 10),
                {entry(local(2026, 3, 31), "mar 31"), entry(local(2026, 4, 7), "apr 7"),
                 entry(local(2026, 4, 9), "apr 9")},
                "mar 31\napr 7\n\napr 7\napr 9"},
       }) {
    SCOPED_TRACE(example.name);
    EXPECT_EQ(summarizeEntriesForMonth(example.entries, example.ending), example.expected);
  }
}

} // namespace
