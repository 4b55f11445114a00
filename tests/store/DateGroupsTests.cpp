#include "store/DateGroups.h"

#include "foundation/Calendar.h"

#include <gtest/gtest.h>

using foundation::Calendar;

namespace {

struct Preferences {
  const char* locale;
  int firstWeekday;
};

class DateGroupsTest : public testing::Test {
protected:
  void use(Preferences preferences) {
    scoped_.emplace(foundation::Locale(preferences.locale), foundation::TimeZone("Europe/Berlin"),
                    preferences.firstWeekday);
  }

  DiaryEntry entryAt(int year, int month, int day, int hour = 12) {
    foundation::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    return DiaryEntry{.id = QString::number(++count_),
                      .date = Calendar::current().date(components).value(),
                      .text = "",
                      .eventName = "",
                      .eventType = EntryType::event};
  }

  // Year > month > week > day > entry ids, for comparing whole trees.
  static QString outline(const std::vector<YearGroup>& years) {
    QStringList parts;
    for (const YearGroup& year : years) {
      parts << QString::number(year.id);
      for (const MonthGroup& month : year.months) {
        parts << " " + month.id;
        EXPECT_TRUE(month.entries.empty());
        for (const WeekGroup& week : month.weeks) {
          parts << "  " + week.id;
          for (const DayGroup& day : week.days) {
            QStringList ids;
            for (const DiaryEntry& entry : day.entries) ids << entry.id;
            parts << "   " + day.id + ": " + ids.join(",");
          }
        }
      }
    }
    return parts.join("\n");
  }

private:
  std::optional<foundation::ScopedCalendarPreferences> scoped_;
  int count_ = 0;
};

struct TreeCase {
  const char* name;
  Preferences preferences;
  std::array<int, 3> first;
  std::array<int, 3> second;
  const char* outline;
};

void PrintTo(const TreeCase& example, std::ostream* out) { *out << example.name; }

class DateTreeTest : public DateGroupsTest, public testing::WithParamInterface<TreeCase> {};

TEST_P(DateTreeTest, AWeekAcrossAMonthOrYearKeepsOneLabelInBoth) {
  use(GetParam().preferences);
  const auto [y1, m1, d1] = GetParam().first;
  const auto [y2, m2, d2] = GetParam().second;
  EXPECT_EQ(outline(groupEntriesByDate({entryAt(y1, m1, d1), entryAt(y2, m2, d2)})), GetParam().outline);
}

INSTANTIATE_TEST_SUITE_P(
    LocalesAndFirstWeekdays, DateTreeTest,
    testing::Values(
        TreeCase{"monthSundayFirst",
                 {"en_US", 1},
                 {2024, 1, 31},
                 {2024, 2, 2},
                 "2024\n January\n  28 - 3\n   Wednesday: 1\n February\n  28 - 3\n   Friday: 2"},
        TreeCase{"monthMondayFirstGerman",
                 {"de_DE", 2},
                 {2024, 1, 31},
                 {2024, 2, 2},
                 "2024\n Januar\n  29 - 4\n   Mittwoch: 1\n Februar\n  29 - 4\n   Freitag: 2"},
        TreeCase{"yearSundayFirst",
                 {"en_US", 1},
                 {2024, 12, 31},
                 {2025, 1, 2},
                 "2024\n December\n  29 - 4\n   Tuesday: 1\n2025\n January\n  29 - 4\n   Thursday: 2"},
        TreeCase{"yearMondayFirstGerman",
                 {"de_DE", 2},
                 {2024, 12, 31},
                 {2025, 1, 2},
                 "2024\n Dezember\n  30 - 5\n   Dienstag: 1\n2025\n Januar\n  30 - 5\n   Donnerstag: 2"}),
    [](const testing::TestParamInfo<TreeCase>& info) { return info.param.name; });

TEST_F(DateGroupsTest, ExtractsTheWeekOfTheYear) {
  use({"en_US", 1});
  const DiaryEntry entry = entryAt(2024, 2, 2);
  EXPECT_EQ(extractWeekInfo(entry.date), (WeekInfo{2024, "February", "28 - 3"}));
  EXPECT_EQ(getWeekday(entry.date), "Friday");
}

TEST_F(DateGroupsTest, KeepsTheInputOrderBelowTheYears) {
  use({"en_GB", 2});
  // Newest first: years come out ascending, everything below newest first.
  const std::vector<DiaryEntry> entries{
      entryAt(2025, 3, 12, 18), entryAt(2025, 3, 12, 9), entryAt(2025, 3, 5),
      entryAt(2025, 2, 14),     entryAt(2024, 11, 1),
  };
  EXPECT_EQ(outline(groupEntriesByDate(entries)), "2024\n"
                                                  " November\n"
                                                  "  28 - 3\n"
                                                  "   Friday: 5\n"
                                                  "2025\n"
                                                  " March\n"
                                                  "  10 - 16\n"
                                                  "   Wednesday: 1,2\n"
                                                  "  3 - 9\n"
                                                  "   Wednesday: 3\n"
                                                  " February\n"
                                                  "  10 - 16\n"
                                                  "   Friday: 4");
  EXPECT_TRUE(groupEntriesByDate({}).empty());
}

} // namespace
