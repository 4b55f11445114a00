// The statistics tab over a journal store on a real calendar folder.
#include "topics/StatisticsView.h"

#include "eventkit/EventStore.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using foundation::Date;
using ui::Idiom;
using ui::Node;
using ui::TestHost;

namespace {

// Runs the statistics view in a headless host over a store that reads diary entries back from
// calendar events. A test writes events through the event store, has the authorization manager
// load them with fetch(), then mounts the view and checks texts, symbols, pickers and charts.
// Events written after fetch() stay out of the loaded data until the next fetch. The manual clock
// sets "now", so an entry's age decides which period it falls in.
class StatisticsViewTest : public testing::Test {
protected:
  // The members are already built when this body runs; the injected statuses come into play when
  // fetch() has the store check them.
  StatisticsViewTest() {
    eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::event,
                                                    eventkit::AuthorizationStatus::fullAccess);
    eventkit::EventStore::injectAuthorizationStatus(eventkit::EntityType::reminder,
                                                    eventkit::AuthorizationStatus::fullAccess);
  }
  // The injected statuses are static state that outlives the fixture, so they are cleared before
  // the next test starts.
  ~StatisticsViewTest() override { eventkit::EventStore::clearInjectedAuthorizationStatuses(); }

  // Ages are whole or fractional days of 86400 seconds counted back from the manual clock: 14
  // gives a start 1209600 seconds ago. Each event lasts 900 seconds.
  void addEntry(const QString& title, double daysAgo, const QString& notes) {
    auto event = eventkit::Event::eventWithEventStore(writer);
    event->calendar = writer.defaultCalendarForNewEvents();
    event->title = title;
    event->notes = notes;
    event->startDate = clock.now().addingTimeInterval(-daysAgo * 86400);
    event->endDate = event->startDate.addingTimeInterval(900);
    // A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(writer.saveEvent(event, eventkit::Span::thisEvent, true).ok());
  }
  // Authorization is checked and settled before the year is requested, and the second idle run
  // lets the loading finish before a view is mounted.
  void fetch() {
    store->checkCalendarAuthorizationStatus();
    store->checkRemindersAuthorizationStatus();
    clock.runUntilIdle();
    store->fetchEventsAndRemindersYear([](auto) {});
    clock.runUntilIdle();
  }
  // A journal: work and health topics this week, sports a fortnight ago.
  void addJournal() {
    // The number of ">" signs gives the level: four for the top level, one for the category, two
    // for the sub-category, three for the level below. "Plan" has no top-level line and still
    // counts for Work.
    addEntry("Standup", 1, "Notes\n >>>> #Productivity\n > #Work\n >> #Leadership\n >>> #Team Management");
    addEntry("Review", 2, " >>>> #Productivity\n > #Work\n >> #Leadership\n >>> #Delegation");
    addEntry("Plan", 3, " > #Work\n >> #Time Management");
    addEntry("Run", 4, " >>>> #Well-Being\n > #Health\n >> #Sports\n >>> #Sports Events");
    addEntry("Match", 14, " > #Leisure\n >> #Sports\n >>> #Sports Clubs");
    fetch();
  }
  std::unique_ptr<TestHost> mount(Idiom idiom = Idiom::mac, QSizeF size = {700, 1400}) {
    auto host = std::make_unique<TestHost>(StatisticsView{.store = store}, TestHost::Options{size, idiom});
    host->settle();
    return host;
  }
  // The category picker is at index 1, and the sub-topic picker at index 2 once a category is
  // chosen. The tests fetch the list again after each pick because the pick can change it.
  static std::vector<Node*> pickers(const TestHost& host) {
    return host.all([](const Node& node) { return node.primitive().role() == "picker"; });
  }

  // Clock and preferences come before the two stores, so they are built first and destroyed last.
  foundation::ManualClock clock;
  // A fixed locale and time zone keep dates and texts the same on every machine.
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  eventkit::EventStore writer;
  std::shared_ptr<AuthorizationManager> store = std::make_shared<AuthorizationManager>();
};

TEST_F(StatisticsViewTest, OpensOnThePastWeekWithTheCategoryChartOnly) {
  addJournal();
  auto host = mount();
  EXPECT_NE(host->text("Statistics"), nullptr);
  EXPECT_NE(host->symbol("chart.pie"), nullptr);
  EXPECT_NE(host->text("All Topics"), nullptr);
  EXPECT_EQ(pickers(*host).size(), 2u);
  // Work 3, Health 1: both titles at least 15 %, the counts under their symbols.
  EXPECT_NE(host->text(": 3"), nullptr);
  EXPECT_NE(host->text(": 1"), nullptr);
  EXPECT_NE(host->symbol("briefcase"), nullptr);
  EXPECT_NE(host->symbol("heart"), nullptr);
  // The only Leisure entry is 14 days old and lies outside the past week.
  EXPECT_EQ(host->text("Leisure"), nullptr);
  EXPECT_EQ(host->tree().all([](const Node& node) { return node.primitive().role() == "chart"; }).size(), 1u);
}

TEST_F(StatisticsViewTest, ThePeriodPickerIsSegmentedOnTheMacAndAMenuOnThePhone) {
  addJournal();
  auto mac = mount(Idiom::mac);
  for (const char* period : {"Past Week", "Past Month", "Past 3 Months", "Past Year"})
    EXPECT_NE(mac->text(period), nullptr) << period;
  mac->tap("Past Month");
  EXPECT_NE(mac->symbol("gamecontroller"), nullptr); // Leisure, fourteen days ago

  auto phone = mount(Idiom::phone, {390, 1400});
  EXPECT_NE(phone->text("Past Week"), nullptr);
  // A closed menu shows just the chosen period, while the segmented picker shows all four at once.
  EXPECT_EQ(phone->text("Past Year"), nullptr);
  Node* period = phone->role("picker", "Date Range");
  ASSERT_NE(period, nullptr);
  ASSERT_TRUE(phone->pick(period, "Past Year"));
  EXPECT_NE(phone->text("Past Year"), nullptr);
  EXPECT_NE(phone->symbol("gamecontroller"), nullptr);
}

TEST_F(StatisticsViewTest, PickersDrillDownAndBackUp) {
  addJournal();
  auto host = mount();
  Node* categories = pickers(*host)[1];
  ASSERT_TRUE(host->pick(categories, "Work"));
  ASSERT_EQ(pickers(*host).size(), 3u);
  EXPECT_NE(host->text("Work"), nullptr); // the heading
  EXPECT_NE(host->text("Leadership"), nullptr);
  // Standup and Review carry Leadership, Plan carries Time Management, so the sub-topics count 2
  // and 1.
  EXPECT_NE(host->text(": 2"), nullptr);
  ASSERT_TRUE(host->pick(pickers(*host)[2], "Leadership"));
  EXPECT_NE(host->text("Team Management"), nullptr);
  EXPECT_NE(host->text("Delegation"), nullptr);

  // Another category keeps the sub-category: its chart is empty there.
  ASSERT_TRUE(host->pick(pickers(*host)[1], "Health"));
  EXPECT_NE(host->text("Leadership"), nullptr);
  EXPECT_NE(host->text("No data available for the selected date range."), nullptr);

  ASSERT_TRUE(host->pick(pickers(*host)[1], "All Topics"));
  EXPECT_EQ(pickers(*host).size(), 2u);
  EXPECT_EQ(host->text("Leadership"), nullptr);
  // "All Topics" hid the sub-category without forgetting it: Work brings the Leadership chart back
  // with no second pick.
  ASSERT_TRUE(host->pick(pickers(*host)[1], "Work"));
  EXPECT_NE(host->text("Team Management"), nullptr);
}

TEST_F(StatisticsViewTest, CategoriesWithoutSubTopicsOfferOnlyAllSubTopics) {
  addJournal();
  auto host = mount();
  ASSERT_TRUE(host->pick(pickers(*host)[1], "Photos"));
  EXPECT_NE(host->text("No data available for the selected date range."), nullptr);
  ASSERT_EQ(pickers(*host).size(), 3u);
  EXPECT_NE(host->text("All Sub-Topics"), nullptr);
  // Picking fails for an option the menu does not offer; Sports belongs to other categories.
  EXPECT_FALSE(host->pick(pickers(*host)[2], "Sports"));
}

TEST_F(StatisticsViewTest, AnEmptyStoreShowsTheEmptyStateWithoutLegend) {
  fetch();
  auto host = mount();
  EXPECT_NE(host->text("No data available for the selected date range."), nullptr);
  EXPECT_EQ(host->role("chart"), nullptr);
}

TEST_F(StatisticsViewTest, CountsFollowASaveThroughTheStore) {
  addJournal();
  auto host = mount();
  // Guards the last check: before the save the counts are 3 and 1, so a 2 can only come from the
  // new entry.
  EXPECT_EQ(host->text(": 2"), nullptr);
  // Stays empty until the callback runs, which tells a missing answer from a failed save.
  std::optional<foundation::Result<DiaryEntry>> saved;
  store->saveEntry(DiaryEntry{.id = "new", .date = clock.now(), .text = "Ran\n > #Health", .eventName = "Run 2"},
                   [&](foundation::Result<DiaryEntry> result) { saved = result; });
  host->settle();
  ASSERT_TRUE(saved && saved->ok());
  EXPECT_NE(host->text(": 2"), nullptr); // Health 2
}

TEST_F(StatisticsViewTest, RendersTheCardWithThreeCharts) {
  addJournal();
  auto host = mount(Idiom::mac, {700, 1300});
  ASSERT_TRUE(host->pick(pickers(*host)[1], "Work"));
  ASSERT_TRUE(host->pick(pickers(*host)[2], "Leadership"));
  // One chart each for all topics, for Work and for Leadership.
  EXPECT_EQ(host->tree().all([](const Node& node) { return node.primitive().role() == "chart"; }).size(), 3u);
  const QImage image = host->render();
  EXPECT_TRUE(image.save(QStringLiteral(ORVEL_TOPICS_SCREENSHOT_DIR "/statistics.png")));
}

} // namespace
