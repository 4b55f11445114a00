// The chips both entry cards show, and the search results list.
#include "lists/CardChips.h"
#include "lists/SearchResultsSidebarView.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

namespace {

std::vector<ui::Node*> textsNamed(const ui::TestHost& host, const QString& text) {
  return host.all([&](const ui::Node& node) {
    return node.primitive().role() == "text" && node.primitive().label() == text;
  });
}

TEST(TopicColumn, ASubcategoryShowsOnlyUnderACategoryThatListsIt) {
  foundation::ManualClock clock;
  const TopicTags topics = extractCategoryTagsFromNotes(
      " >>>> #Productivity\n > #Goals\n > #Work\n >> #Career Goals\n >> #Unknown\n >>> #Job Promotion",
      TopicReaderLog::none);
  int taps = 0;
  ui::TestHost host(cardchips::topicColumn(topics, ui::Color::red, [&] { ++taps; }), {.size = {400, 600}});
  ASSERT_EQ(textsNamed(host, "Career Goals").size(), 1u);
  EXPECT_EQ(textsNamed(host, "Job Promotion").size(), 1u);
  EXPECT_TRUE(textsNamed(host, "Unknown").empty());
  const double goals = host.frame(host.text("Goals")).top();
  const double career = host.frame(host.text("Career Goals")).top();
  const double work = host.frame(host.text("Work")).top();
  EXPECT_LT(goals, career);
  EXPECT_LT(career, work);
  // The category's name takes the topic tap, its arrow does not.
  host.tap("Work");
  EXPECT_EQ(taps, 1);
  const auto arrows =
      host.all([](const ui::Node& node) { return node.primitive().label() == "arrow.turn.down.right"; });
  ASSERT_FALSE(arrows.empty());
  host.tap(arrows.front());
  EXPECT_EQ(taps, 1);
}

TEST(TopicColumn, ASubcategoryWithoutCategoryAndAnUnknownTopShowNoRowsButTheFallback) {
  foundation::ManualClock clock;
  const TopicTags topics =
      extractCategoryTagsFromNotes(" >>>> #Mystery\n >> #Career Goals", TopicReaderLog::none);
  ui::TestHost host(cardchips::topicColumn(topics, ui::Color::red, {}), {.size = {400, 600}});
  EXPECT_NE(host.text("Mystery"), nullptr);
  EXPECT_NE(host.symbol("questionmark"), nullptr);
  EXPECT_NE(host.symbol("leaf"), nullptr);
  EXPECT_EQ(host.text("Career Goals"), nullptr);
}

// Two top-level types: their rows, then each category once, every row below
// the one before it.
TEST(TopicColumn, TwoTopLevelTypesShowTheirRowsThenEachCategoryOnceWithoutOverlap) {
  foundation::ManualClock clock;
  const TopicTags topics = extractCategoryTagsFromNotes(
      " >>>> #Productivity\n >>>> #Well-Being\n > #Goals\n >> #Career Goals\n > #Work", TopicReaderLog::none);
  ui::TestHost host(cardchips::topicColumn(topics, ui::Color::red, {}), {.size = {400, 600}});
  const QStringList rows = {"Productivity", "Well-Being", "Goals", "Career Goals", "Work"};
  for (const QString& row : rows) ASSERT_EQ(textsNamed(host, row).size(), 1u) << row.toStdString();
  for (qsizetype i = 1; i < rows.size(); ++i)
    EXPECT_LE(host.frame(host.text(rows[i - 1])).bottom(), host.frame(host.text(rows[i])).top())
        << rows[i].toStdString();
}

TEST(HashtagChipLine, ReservedNamesAloneShowNoChipsAndRepeatsShowTwice) {
  foundation::ManualClock clock;
  QStringList searched;
  auto search = [&](const QString& tag) { searched << tag; };
  ui::TestHost reserved(cardchips::hashtagChips({"Journal", "Event"}, Qt::red, search));
  EXPECT_EQ(reserved.symbol("tag.fill"), nullptr);
  ui::TestHost shown(cardchips::hashtagChips({"Journal", "trip", "trip"}, Qt::red, search),
                     {.size = {600, 100}});
  EXPECT_NE(shown.symbol("tag.fill"), nullptr);
  EXPECT_EQ(textsNamed(shown, "trip").size(), 2u);
  ASSERT_NE(shown.text("Journal"), nullptr);
  EXPECT_LT(shown.frame(shown.text("Journal")).left(), shown.frame(shown.text("trip")).left());
  shown.tap("Journal");
  EXPECT_EQ(searched, QStringList{"Journal"});
}

struct ResultsHost : ui::ObservableObject {
  ui::Published<std::vector<DiaryEntry>> results;
  ui::Published<QString> query{QString("walk")};
  ui::Published<std::optional<DiaryEntry>> selected;
};

class SearchResultsList : public testing::Test {
protected:
  std::unique_ptr<ui::TestHost> mount(std::vector<DiaryEntry> results) {
    model->results.set(std::move(results));
    auto host = std::make_unique<ui::TestHost>(
        SearchResultsSidebarView{.searchResults = ui::bind(model, &ResultsHost::results),
                                 .searchText = ui::bind(model, &ResultsHost::query),
                                 .selectedEntry = ui::bind(model, &ResultsHost::selected),
                                 .onSelect = [this](const DiaryEntry& entry) { chosen << entry.eventName; }},
        ui::TestHost::Options{.size = {500, 900}});
    host->settle();
    return host;
  }
  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  std::shared_ptr<ResultsHost> model = std::make_shared<ResultsHost>();
  QStringList chosen;
};

TEST_F(SearchResultsList, AnEmptyListStillShowsTheQuery) {
  auto host = mount({});
  EXPECT_NE(host->text("Search Results for: 'walk'"), nullptr);
}

TEST_F(SearchResultsList, CardsShowChipsDateTitleAndTheMarkedPreview) {
  auto host = mount(
      {DiaryEntry{.id = "a",
                  .date = clock.now(),
                  .text = "Morning Walk\nOrvelProject: Garden\nOrvelProjectTag: nope",
                  .eventName = "Walk"},
       DiaryEntry{
           .id = "b", .date = clock.now(), .text = " > #Work\nOrvelProjectTag: leaf", .eventName = "Both"}});
  EXPECT_NE(host->text("Garden"), nullptr);
  EXPECT_NE(host->symbol("questionmark"), nullptr);
  EXPECT_NE(host->textContaining("Jan 1, 2026, 12:00"), nullptr); // medium date, short time
  const ui::Node* preview = host->textContaining("Morning");
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->primitive().label(), "Morning Walk");
  // Both a project and a topic category: no chip column.
  EXPECT_EQ(host->text("Work"), nullptr);
}

// A result's topic column is the card's: the same rows in the same fonts at
// the same places, with the results list's own badge and no taps.
TEST_F(SearchResultsList, AResultsTopicColumnIsTheCardsColumn) {
  const QString text = " >>>> #Productivity\n > #Goals\n >> #Career Goals\n > #Work";
  auto results = mount({DiaryEntry{.id = "a", .date = clock.now(), .text = text, .eventName = "Plans"}});
  ui::TestHost card(cardchips::topicColumn(extractCategoryTagsFromNotes(text, TopicReaderLog::none),
                                           ui::Color::red, [] {}),
                    {.size = {170, 400}});
  const auto place = [](const ui::TestHost& host, const QString& name) {
    const QRectF top = host.frame(host.text("Productivity"));
    return host.frame(host.text(name)).topLeft() - top.topLeft();
  };
  for (const char* name : {"Goals", "Career Goals", "Work"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(results->text(name), nullptr);
    EXPECT_EQ(results->font(results->text(name)), card.font(card.text(name)));
    EXPECT_EQ(place(*results, name), place(card, name));
  }
}

TEST_F(SearchResultsList, TwoTapsSelectAndReportBothInOrder) {
  auto host = mount({DiaryEntry{.id = "a", .date = clock.now(), .text = "x", .eventName = "First"},
                     DiaryEntry{.id = "b", .date = clock.now(), .text = "y", .eventName = "Second"}});
  host->tap("First");
  host->tap("Second");
  host->advance(0.1);
  ASSERT_TRUE(model->selected.get());
  EXPECT_EQ(model->selected.get()->eventName, "Second");
  EXPECT_TRUE(chosen.isEmpty());
  host->advance(0.5);
  EXPECT_EQ(chosen, (QStringList{"First", "Second"}));
}

} // namespace
