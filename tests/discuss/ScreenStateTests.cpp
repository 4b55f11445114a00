#include "DiscussFixture.h"

namespace {

using Range = InteractiveViews::DateRange;

TEST_F(DiscussTest, TheGreetingFollowsTheHourAtItsEdges) {
  auto host = mount();
  const struct {
    int hour, minute;
    const char* greeting;
  } cases[] = {{4, 59, "Good evening"},   {5, 0, "Good morning"},    {11, 59, "Good morning"},
               {12, 0, "Good afternoon"}, {17, 59, "Good afternoon"}, {18, 0, "Good evening"},
               {0, 0, "Good evening"}};
  for (const auto& at : cases) {
    clock.setNow(december(18, at.hour, at.minute));
    EXPECT_EQ(screen(*host).greetingBasedOnTime(), at.greeting) << at.hour << ":" << at.minute;
  }
}

TEST_F(DiscussTest, AButtonLabelGoesBeforeTheTypedQuestion) {
  auto host = mount();
  screen(*host).handleButtonPress("Summarize");
  EXPECT_EQ(*model->newQuestion, "Summarize ");
  model->newQuestion = "my week";
  host->settle();
  screen(*host).handleButtonPress("Explain");
  EXPECT_EQ(*model->newQuestion, "Explain my week");
  EXPECT_FALSE(*screen(*host).showInitialButtons);
}

TEST_F(DiscussTest, OpeningOneSectionClosesTheOthers) {
  auto host = mount();
  const InteractiveViews& views = screen(*host);
  EXPECT_TRUE(*views.isAssistantMenuExpanded) << "the menu starts open";
  EXPECT_FALSE(*views.isChatOpen || *views.isThingsExpanded || *views.isProfileOpen);
  for (int section = 0; section <= 4; ++section) {
    screen(*host).openOnlyOneSection(section);
    host->settle();
    const InteractiveViews& now = screen(*host);
    EXPECT_EQ(*now.isAssistantMenuExpanded, section == 1) << section;
    EXPECT_EQ(*now.isChatOpen, section == 2) << section;
    EXPECT_EQ(*now.isThingsExpanded, section == 3) << section;
    EXPECT_EQ(*now.isProfileOpen, section == 4) << section;
  }
}

TEST(DiscussDateRange, CountsBackOnTheCalendarAndClampsToTheMonthsEnd) {
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  const auto at = [](int year, int month, int day) {
    foundation::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = 9;
    components.minute = 30;
    return *foundation::Calendar::current().date(components);
  };
  EXPECT_EQ(Range(Range::pastMonth).range(at(2026, 3, 31)), at(2026, 2, 28));
  EXPECT_EQ(Range(Range::pastThreeMonths).range(at(2026, 5, 31)), at(2026, 2, 28));
  EXPECT_EQ(Range(Range::pastThreeMonths).range(at(2028, 5, 31)), at(2028, 2, 29));
  EXPECT_EQ(Range(Range::pastWeek).range(at(2026, 12, 18)), at(2026, 12, 11));
  EXPECT_EQ(Range(Range::pastYear).range(at(2028, 2, 29)), at(2027, 2, 28));
}

TEST(DiscussDateRange, RawValuesAreExact) {
  const QStringList texts{"From Past Week", "From Past Month", "From Past 3 Months", "From Past Year"};
  for (qsizetype i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(Range(Range::allCases[size_t(i)]).rawValue(), texts[i]);
    EXPECT_EQ(Range::fromRawValue(texts[i]), Range(Range::allCases[size_t(i)]));
  }
  EXPECT_EQ(Range::fromRawValue("Past Week"), std::nullopt);
  EXPECT_EQ(flavorFromName("topic"), InteractiveViews::Flavor::topic);
  EXPECT_EQ(flavorFromName("blankName"), InteractiveViews::Flavor::blankName);
  EXPECT_EQ(flavorFromName("Project"), std::nullopt);
}

TEST_F(DiscussTest, AScreenBuiltBeforeTheStoreLoadedStartsWithoutEntriesAndSharesTheStoresList) {
  auto host = mount();
  EXPECT_TRUE(screen(*host).entries->empty());
  setEntries({entryAt(december(17), "Later" + topicBlock("Work"))});
  model->shown = false;
  host->settle();
  model->shown = true;
  host->settle();
  EXPECT_EQ(screen(*host).entries.shared(), AuthorizationManager::shared()->entries.shared())
      << "a new screen takes the store's list without a copy";
}

} // namespace
