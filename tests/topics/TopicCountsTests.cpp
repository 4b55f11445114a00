// The statistics of topic lines: periods, the three counts and the slices.
#include "topics/TopicCounts.h"

#include "store/DateRange.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QHashSeed>
#include <QSet>

#include <ostream>

using foundation::Date;
using testing::ElementsAre;

inline void PrintTo(const TopicCounts::Count& count, std::ostream* out) {
  *out << '"' << count.name.toStdString() << "\": " << count.count;
}

namespace {

using Count = TopicCounts::Count;

class TopicCountsTest : public testing::Test {
protected:
  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  const Date now = clock.now();
  static constexpr double day = 86400;

  static DiaryEntry entry(Date date, const QString& text) {
    static int next = 0;
    return DiaryEntry{.id = QString::number(++next), .date = date, .text = text};
  }
  std::vector<DiaryEntry> entriesWithText(const QString& text) const { return {entry(now, text)}; }
  TopicCounts categoriesOf(const QString& text) const {
    return countCategories(entriesWithText(text), DateRange(DateRange::pastYear).range());
  }
};

TEST_F(TopicCountsTest, APeriodStartsAtItsStartAndHasNoEnd) {
  for (DateRange::Case period : DateRange::allCases) {
    const Date start = DateRange(period).range();
    const std::vector<DiaryEntry> entries{
        entry(start, " > #AtStart"),
        entry(start.addingTimeInterval(-1), " > #SecondEarlier"),
        entry(now.addingTimeInterval(7 * day), " > #NextWeek"),
    };
    EXPECT_THAT(countCategories(entries, start).counts(), ElementsAre(Count{"AtStart", 1}, Count{"NextWeek", 1}))
        << DateRange(period).rawValue().toStdString();
  }
}

TEST_F(TopicCountsTest, PeriodsStartOneWeekMonthThreeMonthsOrYearBack) {
  // The clock stands at 2026-01-01 00:00 UTC.
  const struct {
    DateRange::Case period;
    const char* start;
  } cases[] = {{DateRange::pastWeek, "2025-12-25T00:00:00Z"},
               {DateRange::pastMonth, "2025-12-01T00:00:00Z"},
               {DateRange::pastThreeMonths, "2025-10-01T00:00:00Z"},
               {DateRange::pastYear, "2025-01-01T00:00:00Z"}};
  for (const auto& row : cases)
    EXPECT_EQ(DateRange(row.period).range(),
              Date::fromQDateTime(QDateTime::fromString(row.start, Qt::ISODate)))
        << row.start;
  const std::vector<DiaryEntry> tenDaysAgo{entry(now.addingTimeInterval(-10 * day), " > #Work")};
  EXPECT_TRUE(countCategories(tenDaysAgo, DateRange(DateRange::pastWeek).range()).isEmpty());
  EXPECT_EQ(countCategories(tenDaysAgo, DateRange(DateRange::pastMonth).range()).value("Work"), 1);
}

TEST_F(TopicCountsTest, ADateRangeIsMadeFromItsFourTextsOnly) {
  const struct {
    const char* text;
    std::optional<DateRange> range;
  } cases[] = {{"Past Week", DateRange::pastWeek},
               {"Past Month", DateRange::pastMonth},
               {"Past 3 Months", DateRange::pastThreeMonths},
               {"Past Year", DateRange::pastYear},
               {"past week", std::nullopt},
               {"Past  Week", std::nullopt},
               {" Past Year", std::nullopt},
               {"pastWeek", std::nullopt},
               {"From Past Week", std::nullopt},
               {"", std::nullopt}};
  for (const auto& row : cases) EXPECT_EQ(DateRange::fromRawValue(row.text), row.range) << row.text;
  for (DateRange::Case period : DateRange::allCases)
    EXPECT_EQ(DateRange::fromRawValue(DateRange(period).rawValue()), DateRange(period));
}

TEST_F(TopicCountsTest, CategoryLinesCountByTheirTrimmedValue) {
  const struct {
    const char* text;
    std::vector<Count> counts;
  } cases[] = {
      {" > #Work", {{"Work", 1}}},
      {" > #   Work \t", {{"Work", 1}}},
      {"> #Work", {}},
      {"  > #Work", {}},
      {" > #Work > #Health", {{"Work Health", 1}}},
      {" > #", {{"", 1}}},
      {" > #Work\n > #Work", {{"Work", 2}}},
      {" > #Handmade Topic", {{"Handmade Topic", 1}}},
      {" > #Work\r\n > #Health\r\n", {{"Work", 1}, {"Health", 1}}},
      {" > #Work\u2028 > #Pets\u0085 > #Pets", {{"Work", 1}, {"Pets", 2}}},
      {" >> #Sports\n >>> #Running\n >>>> #Productivity", {}},
  };
  for (const auto& row : cases)
    EXPECT_EQ(categoriesOf(QString::fromUtf8(row.text)).counts(), QList<Count>(row.counts.begin(), row.counts.end()))
        << row.text;
}

TEST_F(TopicCountsTest, LowerLinesCountOnlyUnderTheEntrysOwnCatalogueListedParents) {
  const Date start = DateRange(DateRange::pastYear).range();
  const std::vector<DiaryEntry> entries{
      entry(now, " > #Work\n >> #Sports"),                           // Sports is not a Work topic
      entry(now, " > #Health\n >> #Sports\n >> #Sports\n >> #Sleep"), // Sports is Health's and Leisure's
      entry(now, " > #Leisure\n >> #Sports\n >>> #Sports Events"),
      entry(now, " > #Health\n >>> #Sports Events"),            // no sub-category line
      entry(now, " > #Health\n >> #Sports \r\n >>> #Sports Clubs\r\n"),
      entry(now, " >> #Sports\n >>> #Sports Clubs"),            // no category line
      entry(now, " > #Health\n >> #Made Up"),
  };
  EXPECT_TRUE(countSubcategories(entries, start, "Work").isEmpty());
  EXPECT_THAT(countSubcategories(entries, start, "Health").counts(),
              ElementsAre(Count{"Sports", 3}, Count{"Sleep", 1}));
  EXPECT_THAT(countSubcategories(entries, start, "Leisure").counts(), ElementsAre(Count{"Sports", 1}));
  EXPECT_TRUE(countSubcategories(entries, start, "Photos").isEmpty());
  // "Sports Events" and "Sports Clubs" stand under both (Health, Sports) and (Leisure, Sports).
  EXPECT_THAT(countSubSubcategories(entries, start, "Health", "Sports").counts(),
              ElementsAre(Count{"Sports Clubs", 1}));
  EXPECT_THAT(countSubSubcategories(entries, start, "Leisure", "Sports").counts(),
              ElementsAre(Count{"Sports Events", 1}));
  EXPECT_TRUE(countSubSubcategories(entries, start, "Work", "Sports").isEmpty());
  EXPECT_TRUE(countSubSubcategories(entries, start, "Health", "").isEmpty());
}

TEST_F(TopicCountsTest, SlicesRunByCountWithTiesInTheOrderFirstMet) {
  const TopicCounts counts = categoriesOf(" > #Pets\n > #Work\n > #Health\n > #Work\n > #Goals\n > #Health");
  const std::vector<CategoryData> slices = slicesOf(counts);
  std::vector<std::pair<QString, double>> titles;
  for (const CategoryData& slice : slices) titles.emplace_back(slice.title, slice.count);
  EXPECT_THAT(titles, ElementsAre(std::pair<QString, double>{"Work", 2}, std::pair<QString, double>{"Health", 2},
                                  std::pair<QString, double>{"Pets", 1}, std::pair<QString, double>{"Goals", 1}));
  EXPECT_EQ(counts.total(), 6);
  EXPECT_NE(slices[0].id, slices[1].id);
  EXPECT_NE(slices[0].color, slices[1].color);
}

// A topic keeps its colour when the period changes its rank, and in every
// process (nothing of the colour comes from a seeded hash).
TEST_F(TopicCountsTest, ASlicesColourFollowsItsTitleNotItsRank) {
  const auto colourOf = [](const std::vector<CategoryData>& slices, const QString& title) {
    const auto slice = std::ranges::find(slices, title, &CategoryData::title);
    return slice == slices.end() ? ui::Color() : slice->color;
  };
  const std::vector<CategoryData> week = slicesOf(categoriesOf(" > #Work\n > #Work\n > #Health"));
  const std::vector<CategoryData> year = slicesOf(categoriesOf(" > #Pets\n > #Health\n > #Health\n > #Work"));
  ASSERT_EQ(week.front().title, "Work");
  ASSERT_EQ(year.front().title, "Health");
  EXPECT_EQ(colourOf(year, "Work"), colourOf(week, "Work"));
  EXPECT_EQ(colourOf(year, "Health"), colourOf(week, "Health"));
  EXPECT_NE(colourOf(week, "Work"), colourOf(week, "Health"));

  const ui::Color work = colourOf(week, "Work");
  QHashSeed::resetRandomGlobalSeed();
  EXPECT_EQ(slicesOf(categoriesOf(" > #Work")).front().color, work);
}

// The top chart's slices stay apart: no two categories share a colour.
TEST_F(TopicCountsTest, TheNineCategoriesHaveNineColours) {
  QSet<QRgb> colours;
  for (const char* name :
       {"Goals", "Work", "Learn", "People", "Pets", "Wellness", "Plans", "Health", "Leisure"})
    colours.insert(topicColor(name).value.rgb());
  EXPECT_EQ(colours.size(), 9);
}

TEST_F(TopicCountsTest, ASliceShowsItsTitleFromFifteenPercent) {
  const struct {
    double count;
    double total;
    bool shows;
  } cases[] = {{3, 20, true}, {149, 1000, false}, {1, 1, true}, {0, 0, false}};
  for (const auto& row : cases)
    EXPECT_EQ(showsTitle(CategoryData("Work", row.count, ui::Color::blue), row.total), row.shows)
        << row.count << " of " << row.total;
}

TEST_F(TopicCountsTest, RoundedGoesToTheNearestWithHalvesAwayFromZero) {
  const struct {
    double value;
    int places;
    double result;
  } cases[] = {{1.25, 1, 1.3}, {-1.25, 1, -1.3}, {2.5, 0, 3}, {0.9999, 2, 1.0}, {1.2345, 3, 1.235}, {7, 2, 7}};
  for (const auto& row : cases) EXPECT_DOUBLE_EQ(rounded(row.value, row.places), row.result) << row.value;
}

} // namespace
