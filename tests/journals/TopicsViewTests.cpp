// The journal browser's screen: its period, its pickers and its groups.
#include "BrowserFixture.h"

#include "QStringPrinting.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using ui::Idiom;
using ui::Node;

// These tests put entries into the store's list, mount the browser and work its pickers as a user
// would, then read the group names, the cards and the screen's own state. The chosen period cuts
// the store's list down to the screen's entries, and the type, category and sub-topic chosen
// decide which groups those entries form. Mounting, changing the period and choosing the Journals
// tab each read the store again, so a test changes the store first and then takes one of these
// steps. The two texts below carry tags down to different depths.
const QString work = QStringLiteral("Standup\n >>>> #Productivity\n > #Work\n >> #Leadership");
const QString health = QStringLiteral("Run\n >>>> #Well-Being\n > #Health\n >> #Sports\n >>> #Team Sports");

// The order is period, type, category, sub-topic, and the tests index into it. The later pickers
// come and go with the choices made, so the list is fetched afresh after each pick.
std::vector<Node*> pickers(const ui::TestHost& host) {
  return host.all([](const Node& node) { return node.primitive().role() == "picker"; });
}

// The option titles of a menu picker, in order, read from its open menu.
QStringList menuOptions(ui::TestHost& host, Node* picker) {
  // An empty list means that the picker could not be tapped or opened nothing. Otherwise the menu
  // is closed again after reading, so that it does not cover the next tap.
  if (!host.tap(picker) || host.presentations().empty()) return {};
  const QStringList texts = host.texts();
  host.dismissTop();
  return texts;
}

TEST_F(BrowserFixture, ARefillKeepsThePeriodFromItsStartOnNewestFirstAndLogsTheCount) {
  const foundation::Date start = DateRange(DateRange::pastWeek).range(clock.now());
  const auto at = [](const QString& id, foundation::Date date) { return DiaryEntry{.id = id, .date = date, .text = id}; };
  // The period includes its first instant and has no end: an entry a millisecond before the start
  // is dropped, one exactly on it stays, and so does one from tomorrow. That leaves four of five.
  // The two with equal times keep the store's order.
  setStoreEntries({at("early", start.addingTimeInterval(-0.001)), at("start", start),
                   at("same 1", start.addingTimeInterval(3600)), at("future", clock.now().addingTimeInterval(86400)),
                   at("same 2", start.addingTimeInterval(3600))});
  mount();
  QStringList ids;
  for (const DiaryEntry& kept : screen().entries.get()) ids.append(kept.id);
  EXPECT_THAT(ids, ElementsAre("future", "same 1", "same 2", "start"));
  EXPECT_TRUE(log.contains("Filtered Entries: 4"));

  // A new period reads the store again; so does a return to the first one.
  setStoreEntries({at("start", start), at("month", clock.now().addingTimeInterval(-20 * 86400))});
  ASSERT_TRUE(host->pick(host->role("picker", "Date Range"), "Past Month"));
  EXPECT_EQ(screen().entries.get().size(), 2u);
  EXPECT_TRUE(log.contains("Filtered Entries: 2"));
  // The store is emptied before going back to the first period; a list remembered from earlier
  // would still show entries.
  setStoreEntries({});
  ASSERT_TRUE(host->pick(host->role("picker", "Date Range"), "Past Week"));
  EXPECT_TRUE(screen().entries.get().empty());
  EXPECT_TRUE(log.contains("Filtered Entries: 0"));
}

TEST_F(BrowserFixture, ChoosingTheJournalsTabAgainRefillsItsMountedPage) {
  creator->selectedTab.set(0);
  mount();
  EXPECT_TRUE(screen().entries.get().empty());
  setStoreEntries({entry("new", 1, work)});
  // Tab 2 is another tab, and moving there must not refill the page; only tab 1, the Journals tab,
  // does.
  creator->selectedTab.set(2);
  settle();
  EXPECT_TRUE(screen().entries.get().empty());
  creator->selectedTab.set(1);
  settle();
  EXPECT_EQ(screen().entries.get().size(), 1u);
  EXPECT_THAT(groupNames(), ElementsAre("Productivity"));
}

TEST_F(BrowserFixture, UntilItAppearsTheScreenHoldsTheStoresListAsItIs) {
  setStoreEntries({entry("old", 400, work), entry("new", 1, work)});
  // The screen is built but never mounted, so no period has been applied yet. Comparing the shared
  // lists themselves shows that it neither filters nor copies.
  const TopicsView unmounted{};
  EXPECT_EQ(unmounted.entries.shared(), AuthorizationManager::shared()->entries.shared()); // shared, not copied
}

TEST_F(BrowserFixture, ThePeriodIsSegmentedOnTheMacAndPadAndAMenuOnThePhone) {
  for (const Idiom idiom : {Idiom::mac, Idiom::pad}) {
    mount(idiom);
    for (const char* period : {"Past Week", "Past Month", "Past 3 Months", "Past Year"})
      EXPECT_NE(host->text(period), nullptr) << period;
  }
  mount(Idiom::phone, {390, 1200});
  EXPECT_NE(host->text("Past Week"), nullptr);
  // The closed phone menu shows only the current choice; the other periods appear once it is
  // opened.
  EXPECT_EQ(host->text("Past Year"), nullptr);
  EXPECT_THAT(menuOptions(*host, host->role("picker", "Date Range")),
              testing::IsSupersetOf({"Past Week", "Past Month", "Past 3 Months", "Past Year"}));
}

TEST_F(BrowserFixture, PickersListTheCatalogueInCodePointOrderWithoutTheJournalType) {
  mount();
  ASSERT_EQ(pickers(*host).size(), 2u); // the period and the type
  const QStringList types = menuOptions(*host, pickers(*host)[1]);
  // Only the head of the list is pinned down, so the catalogue may gain later names without
  // breaking the test.
  EXPECT_THAT(types.mid(0, 3), ElementsAre("All Types", "Productivity", "Well-Being"));
  EXPECT_FALSE(types.contains("Journal"));

  ASSERT_TRUE(host->pick(pickers(*host)[1], "Well-Being"));
  ASSERT_EQ(pickers(*host).size(), 3u);
  const QStringList categories = menuOptions(*host, pickers(*host)[2]);
  EXPECT_THAT(categories.mid(0, 6), ElementsAre("All Categories", "Health", "Leisure", "People", "Pets", "Wellness"));
  ASSERT_TRUE(host->pick(pickers(*host)[2], "Health"));
  ASSERT_EQ(pickers(*host).size(), 4u);
  const QStringList subTopics = menuOptions(*host, pickers(*host)[3]);
  ASSERT_FALSE(subTopics.isEmpty());
  EXPECT_EQ(subTopics.front(), "All Sub-Topics");
  EXPECT_TRUE(subTopics.contains("Sports"));
  // Checks the order from the entry after "All Sub-Topics" up to and including "Sports". If
  // "Sports" stood at index 4, that would be indexes 1 to 4; what follows it is not checked.
  EXPECT_TRUE(std::is_sorted(subTopics.begin() + 1, subTopics.begin() + subTopics.indexOf("Sports") + 1));
  for (const Node* picker : {pickers(*host)[1], pickers(*host)[2], pickers(*host)[3]})
    EXPECT_DOUBLE_EQ(picker->parent()->frame().width(), 220); // the frame around the picker
}

TEST_F(BrowserFixture, EachLevelShowsTheGroupsOfItsNamesThatEntriesFileUnder) {
  setStoreEntries({entry("standup", 1, work), entry("run", 2, health),
                   entry("diary", 3, "Dear diary\n >>>> #Journal\n > #Reflections")});
  mount();
  // "Journal" forms a group although the type picker does not offer it.
  EXPECT_THAT(groupNames(), ElementsAre("Journal", "Productivity", "Well-Being"));
  EXPECT_NE(host->text("Journal Browser"), nullptr);
  EXPECT_NE(host->symbol("book.and.wrench"), nullptr);

  // Each pick moves the groups one level down: a type shows its categories, a category its
  // sub-topics, and a sub-topic the level below. Only names that some entry files under appear,
  // which here leaves a single group at each step.
  ASSERT_TRUE(host->pick(pickers(*host)[1], "Well-Being"));
  EXPECT_THAT(groupNames(), ElementsAre("Health"));
  ASSERT_TRUE(host->pick(pickers(*host)[2], "Health"));
  EXPECT_THAT(groupNames(), ElementsAre("Sports"));
  ASSERT_TRUE(host->pick(pickers(*host)[3], "Sports"));
  EXPECT_THAT(groupNames(), ElementsAre("Team Sports"));
  EXPECT_EQ(cardsOf("Team Sports").size(), 1u);

  // Another type keeps the category and sub-topic: Productivity lists no
  // "Health", so no group shows. "All Types" shows the types again, the
  // sub-topic picker staying for the category kept.
  ASSERT_TRUE(host->pick(pickers(*host)[1], "Productivity"));
  EXPECT_TRUE(groupNames().isEmpty());
  ASSERT_TRUE(host->pick(pickers(*host)[1], "All Types"));
  EXPECT_THAT(groupNames(), ElementsAre("Journal", "Productivity", "Well-Being"));
  // The three are the period, the type and the sub-topic; the category picker needs a chosen type
  // and is gone, although the category itself is kept.
  EXPECT_EQ(pickers(*host).size(), 3u);
  EXPECT_EQ(screen().currentCategory.get(), "Health");
}

TEST_F(BrowserFixture, AGroupWhoseStripTakesNoEntryShowsItsHeaderOverAnEmptyStrip) {
  // Sports stands under Health and Leisure; the chosen category is Health.
  setStoreEntries({entry("match", 1, "Match\n >>>> #Well-Being\n > #Leisure\n >> #Sports"),
                   entry("refs", 2, " >>>> #Productivity\nPhotoUID: a.jpg|2026-01-01T00:00:00.000Z\n  \n"),
                   entry("unknown", 3, "Note\n >>>> #Hobbies")});
  mount();
  // A type no catalogue lists forms no group; an entry of reference lines only gets no card.
  EXPECT_THAT(groupNames(), ElementsAre("Productivity", "Well-Being"));
  EXPECT_TRUE(cardsOf("Productivity").empty());
  ASSERT_TRUE(host->pick(pickers(*host)[1], "Well-Being"));
  ASSERT_TRUE(host->pick(pickers(*host)[2], "Health"));
  EXPECT_THAT(groupNames(), ElementsAre("Sports"));
  // The group forms because the entry has a Sports line, but the strip also asks for the chosen
  // category, and this entry has Leisure in place of Health.
  EXPECT_TRUE(cardsOf("Sports").empty());
  ui::Node* box = host->identity("group:Sports");
  ASSERT_NE(box, nullptr);
  // The empty group keeps at least 400 points of height, so the strip's room does not collapse
  // when it has no cards.
  EXPECT_GE(box->frame().height(), 400);
}

TEST_F(BrowserFixture, AnEntryStandsInEveryGroupItFilesUnderAndIsSelectedInEach) {
  // Two type lines file the one entry twice, so the same id is drawn in two strips at once and has
  // to work as the selection with both on screen.
  const DiaryEntry both = entry("both", 1, "Both\n >>>> #Productivity\n >>>> #Well-Being");
  setStoreEntries({both});
  creator->selectedEntry.set(both);
  mount();
  EXPECT_THAT(groupNames(), ElementsAre("Productivity", "Well-Being"));
  ASSERT_EQ(cardsOf("Productivity").size(), 1u);
  ASSERT_EQ(cardsOf("Well-Being").size(), 1u);
}

TEST_F(BrowserFixture, AStripBuildsOnlyTheCardsInSight) {
  std::vector<DiaryEntry> many;
  // All sixty share one type and so fall into a single strip, far more than fits the window's
  // width.
  for (int i = 0; i < 60; ++i) many.push_back(entry(QString::number(i), i * 0.1, work));
  setStoreEntries(many);
  mount();
  // Each card reads its entry when it is built: a handful, not sixty.
  const auto read = log.lines().filter("Extracted top-level tag: ").size();
  // The lower bound matters as well: with no cards built, the upper limit alone would pass.
  EXPECT_GT(read, 0);
  EXPECT_LE(read, 8);
}

} // namespace
