// The browser's groups and strip test, over plain entry lists.
#include "journals/TopicGroups.h"

#include "topics/ProviderCategories.h"

#include "QStringPrinting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;

using Entries = std::vector<DiaryEntry>;

// Builds entries that have only an id and a text, hands them to TopicGroups and compares the names
// and cards it returns for one topic level. A query carries the level, the names to look for from
// the real catalogue and the parent topics already chosen. Entries must be set before groups are
// asked for, and setting them again replaces what was worked out before. Cards are indexes into
// the entry list, so they are read together with the list they were made from.
Entries listOf(std::initializer_list<std::pair<const char*, const char*>> idsAndTexts) {
  Entries entries;
  for (const auto& [id, text] : idsAndTexts)
    entries.push_back(DiaryEntry{.id = QString::fromUtf8(id), .text = QString::fromUtf8(text)});
  return entries;
}

// Each group as "name: id id …" for the cards its strip shows.
QStringList shown(TopicGroups& groups, const TopicLevelQuery& query) {
  QStringList lines;
  for (const TopicGroup& group : *groups.groups(query)) {
    QStringList ids;
    // A card is a position in the entry list, so its id is fetched from there; a group with no
    // cards still yields a line with its name.
    for (int i : group.cards) ids.append((*groups.entries())[i].id);
    lines.append(group.name + ": " + ids.join(' '));
  }
  return lines;
}

const ProviderCategories& catalogue = ProviderCategories::shared();

TopicLevelQuery categoriesOf(const QString& type) {
  return {TopicLevel::category, catalogue.categoryIcons.value(type), {}, {}, {}};
}

// The marker has to open the line with its blank and the name has to match in full, though
// trailing blanks and a carriage return are ignored. "Healthy Habits" is thus no "Health", and two
// equal lines file "twice" only once. Groups come out by name, and cards in list order.
TEST(TopicGroups, AnEntryFilesUnderANameOnlyByALineOfTheLevelWithExactlyThatName) {
  TopicGroups groups;
  groups.setEntries(std::make_shared<Entries>(listOf({
      {"health", "Ran\n > #Health"},
      {"habits", "Slept\n > #Wellness\n >> #Healthy Habits"}, // not "Health"
      {"typed", "I typed > #Health and  > #Pets in a sentence"},
      {"bare", "Walked\n> #Health"},                          // no leading blank: the user's line
      {"trimmed", "Fed\n > #Pets  \r\n"},
      {"twice", "Twice\n > #Pets\n > #Pets"},
  })));
  EXPECT_THAT(shown(groups, categoriesOf("Well-Being")),
              ElementsAre("Health: health", "Pets: trimmed twice", "Wellness: habits"));
}

TEST(TopicGroups, ATypeAndACategoryOfOneNameAreEachOnlyTheirOwnLevel) {
  // "Productivity" is a type and, under Work, a sub-topic.
  TopicGroups groups;
  groups.setEntries(std::make_shared<Entries>(listOf({
      {"type", "A\n >>>> #Productivity"},
      {"sub", "B\n > #Work\n >> #Productivity"},
  })));
  EXPECT_THAT(shown(groups, {TopicLevel::topLevel, catalogue.toplevelIcons, {}, {}, {}}),
              ElementsAre("Productivity: type"));
  // The type marker " >>>> #" ends in the same characters as the sub-topic marker " >> #", yet
  // "type" must not turn up here.
  EXPECT_THAT(shown(groups, {TopicLevel::subcategory,
                             catalogue.subcategoryIcons.value("Productivity").value("Work"), "Work", {}, {}}),
              ElementsAre("Productivity: sub"));
}

TEST(TopicGroups, TheStripAsksForTheParentTagsAndTextOfTheEntrysOwn) {
  TopicGroups groups;
  groups.setEntries(std::make_shared<Entries>(listOf({
      {"health", "Run\n > #Health\n >> #Sports"},
      {"leisure", "Match\n > #Leisure\n >> #Sports"},
      {"refs", "Orvel Reference Topic Tags:   \n > #Health\n >> #Sports\n_____\n   \n"},
  })));
  const SymbolTable sportsUnderHealth = catalogue.subcategoryIcons.value("Well-Being").value("Health");
  // The group takes all three; the strip shows only Health's entry with text of its own.
  EXPECT_THAT(shown(groups, {TopicLevel::subcategory, sportsUnderHealth, "Health", {}, {}}),
              ElementsAre("Sports: health"));
  const SymbolTable underSports =
      catalogue.subSubcategoryIcons.value("Well-Being").value("Health").value("Sports");
  groups.setEntries(std::make_shared<Entries>(listOf({
      {"team", "Game\n > #Health\n >> #Sports\n >>> #Team Sports"},
      {"other", "Game\n > #Leisure\n >> #Sports\n >>> #Team Sports"},
  })));
  // Both entries have the same Sports and Team Sports lines; only the Health line tells them
  // apart, so the strip has to check each parent in the query and not just the nearest.
  EXPECT_THAT(shown(groups, {TopicLevel::subSubcategory, underSports, "Health", "Sports", {}}),
              ElementsAre("Team Sports: team"));
}

// Entries of a repeating series can share an id, while the cards in a strip need keys of their
// own. The first keeps the plain id and later ones get a running number, as in "series",
// "series#1", "series#2".
TEST(TopicGroups, RepeatedIdentifiersGetDistinctKeys) {
  TopicGroups groups;
  groups.setEntries(std::make_shared<Entries>(listOf({
      {"series", "Week 1\n >>>> #Productivity"},
      {"series", "Week 2\n >>>> #Productivity"},
      {"series", "Week 3\n >>>> #Productivity"},
  })));
  const auto result = groups.groups({TopicLevel::topLevel, catalogue.toplevelIcons, {}, {}, {}});
  ASSERT_EQ(result->size(), 1u);
  EXPECT_THAT(result->front().keys, ElementsAre("series", "series#1", "series#2"));
}

TEST(TopicGroups, ARedrawOverTheSameListAndLevelGetsTheGroupsMadeBefore) {
  TopicGroups groups;
  groups.setEntries(std::make_shared<Entries>(listOf({{"a", "A\n >>>> #Productivity"}})));
  const TopicLevelQuery top{TopicLevel::topLevel, catalogue.toplevelIcons, {}, {}, {}};
  const auto first = groups.groups(top);
  // This compares pointers and not contents: an equal query over an unchanged list must return the
  // very same groups without reading the texts again.
  EXPECT_EQ(groups.groups(top), first);
  // The id stays "a" and only the text differs, so groups kept by id alone would wrongly still say
  // "Productivity".
  groups.setEntries(std::make_shared<Entries>(listOf({{"a", "A\n >>>> #Well-Being"}})));
  EXPECT_THAT(shown(groups, top), ElementsAre("Well-Being: a")); // a new text is read again
}

TEST(TopicGroups, TheStripsVisibleTextLeavesOutTheMachineLinesOnly) {
  // A text counts as visible as soon as one line is neither blank nor a machine line. Machine
  // words are matched at the very start of a line and by exact case, so a leading blank or "urlid"
  // makes the line the user's own. Topic lines work the other way round and need their leading
  // blank.
  const struct {
    const char* text;
    bool visible;
  } cases[] = {
      {"Orvel Reference Topic Tags:   \n >>>> #Productivity\n > #Work\n_____________________", false},
      {"PhotoUID: a.jpg|2026\nSongUID: 1\nURLID: https://example.org\nOrvelProject: P\nOrvelProjectTag: p", false},
      {"OrvelSubproject: S\nOrvelSubprojectTag: s\nOrvelSubSubproject: U\nOrvelSubSubprojectTag: u", false},
      {"Orvel Project Status: Archived\nOrvelGJ\nselectedTop: A\nselectedTopSymbol: b\nselectedColor: red", false},
      {"selectedSub: c\nselectedSubSymbol: d\nOrvelDR OrvelCW OrvelPA OrvelPE", false},
      {" \n\t\n\n", false},
      {"", false},
      {"setCover", true},               // not a machine line for the strip
      {"> #Work", true},                // a topic line without its leading blank
      {"  PhotoUID: a.jpg|2026", true}, // a reference word after a blank
      {"Walk\n >>>> #Productivity", true},
      {"urlid: lower case", true},
  };
  for (const auto& row : cases) EXPECT_EQ(hasStripVisibleText(QString::fromUtf8(row.text)), row.visible) << row.text;
}

} // namespace
