// The readers of the reference lines.
#include "entrytext/AiConversation.h"
#include "entrytext/ArchiveMarker.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/Hashtags.h"
#include "entrytext/ProjectBlock.h"
#include "entrytext/TopicBlock.h"
#include "entrytext/Uniqued.h"

#include "foundation/Log.h"

#include "QStringPrinting.h"
#include <gmock/gmock.h>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

// The number of arrows picks the list: one for a category, two for a sub-category, three for a
// sub-sub-category and four for the top level. A lone " >>>> #" adds an empty string to its list
// rather than being dropped, and the last line, with two leading blanks, gets into no list.
TEST(EntryTextTopicReader, ReadsEveryTopicLineInTextOrderAndLogsEachLine) {
  // Set up before the reader runs, so that the messages written during that call can be asked for
  // below.
  foundation::LogCapture log;
  const TopicTags tags = extractCategoryTagsFromNotes(
      "Walk\nOrvel Reference Topic Tags:   \n >>>> #Productivity\n > #Goals\n >> #Career Goals\n"
      " >>> #New Job  \n > #Work\r\n >>>> #\n  > #NotATopic");
  EXPECT_THAT(tags.topLevelTags, ElementsAre("Productivity", ""));
  EXPECT_THAT(tags.categoryTags, ElementsAre("Goals", "Work"));
  EXPECT_THAT(tags.subcategoryTags, ElementsAre("Career Goals"));
  EXPECT_THAT(tags.subSubcategoryTags, ElementsAre("New Job"));
  // The log holds lengths in place of values. "Career Goals" counts 12 and "New Job" counts 7
  // although two more blanks follow it in the text, so a value is trimmed before it is logged.
  EXPECT_TRUE(log.contains("Extracted category tag: <private: 5 chars>"));
  EXPECT_TRUE(log.contains("Extracted subcategory tag: <private: 12 chars>"));
  EXPECT_TRUE(log.contains("Extracted sub-subcategory tag: <private: 7 chars>"));
  EXPECT_TRUE(log.contains("Extracted top-level tag: <private: 12 chars>"));
  // Other lines are logged as they stand, kept private.
  EXPECT_TRUE(log.contains("<private: 4 chars>"));
}

// The blank before the second arrow survives. Taking "> #" out of " > #A > #B" twice leaves " A
// B", and trimming gives "A B".
TEST(EntryTextTopicReader, TheCategoryValueDropsEveryArrowInTheLine) {
  const TopicTags tags = extractCategoryTagsFromNotes(" > #A > #B");
  EXPECT_THAT(tags.categoryTags, ElementsAre("A B"));
}

// The two readers have to agree on what a topic line is, down to the way repeated arrows are
// dropped. In the sub-category row the blank before the arrows goes too, so " >> #Sports >>
// #Clubs" becomes "SportsClubs" without a gap.
TEST(EntryTextTopicReader, TheQuietReaderReadsOneLineAsTheLoggingOneDoesAndLogsNothing) {
  foundation::LogCapture log;
  const struct {
    const char* line;
    // Empty means that the line is no topic line. That differs from a topic line without a value:
    // " > #" gives a category whose value is the empty string.
    std::optional<TopicLine> topic;
  } cases[] = {
      {" >>>> #Well-Being ", TopicLine{TopicLevel::topLevel, "Well-Being"}},
      {" > #A > #B", TopicLine{TopicLevel::category, "A B"}},
      {" >> #Sports >> #Clubs", TopicLine{TopicLevel::subcategory, "SportsClubs"}},
      {" >>> #\tSports Events\t", TopicLine{TopicLevel::subSubcategory, "Sports Events"}},
      {" > #", TopicLine{TopicLevel::category, ""}},
      {"> #Work", std::nullopt},
      {"  > #Work", std::nullopt},
      {"Walk", std::nullopt},
  };
  // The raw line is added to the failure message because the rows have no names. The check is not
  // fatal, so a bad row does not hide the ones after it.
  for (const auto& row : cases) EXPECT_EQ(readTopicLine(QString::fromUtf8(row.line)), row.topic) << row.line;
  // Asked after the loop, so a message from one of the rows, topic line or not, fails the test.
  EXPECT_TRUE(log.lines().isEmpty());
}

// Membership compares a whole value at one level. A plain text search would find "Health" in " >>
// #Healthy Habits" and put the entry into the wrong list.
TEST(EntryTextTopicMembership, AnEntryCarriesANameOnlyOnALineOfItsLevelWithExactlyThatValue) {
  // One entry with all four levels, shared by the first four rows. The blanks and the "\r\n" after
  // "Sleep" must not become part of the name.
  const char* block = "Walk by the sea\nOrvel Reference Topic Tags:   \n >>>> #Well-Being\n > #Health\n"
                      " >> #Healthy Habits\n >>> #Sleep  \r\n";
  // Near misses make up much of the table: right name at the wrong level, right level with a
  // longer name, other case, or no leading blank. An empty name is a real value too: " > #"
  // carries it, while an empty text does not.
  const struct {
    const char* text;
    TopicLevel level;
    const char* name;
    bool carries;
  } cases[] = {
      {block, TopicLevel::topLevel, "Well-Being", true},
      {block, TopicLevel::category, "Health", true},
      {block, TopicLevel::subcategory, "Healthy Habits", true},
      {block, TopicLevel::subSubcategory, "Sleep", true}, // trimmed, and a "\r\n" ends a line
      // "Health" is the start of a sub-category's name, not a category line's value.
      {" >> #Healthy Habits", TopicLevel::category, "Health", false},
      {" > #Healthy Habits", TopicLevel::category, "Health", false},
      // A type and a category of one name: each only at its own level.
      {" >>>> #Productivity", TopicLevel::topLevel, "Productivity", true},
      {" >>>> #Productivity", TopicLevel::category, "Productivity", false},
      {" > #Productivity", TopicLevel::topLevel, "Productivity", false},
      // A line without its leading blank is the user's, as is a name inside a sentence.
      {"> #Health", TopicLevel::category, "Health", false},
      {"I wrote > #Health on a note", TopicLevel::category, "Health", false},
      {"Health", TopicLevel::category, "Health", false},
      {"", TopicLevel::category, "", false},
      {" > #", TopicLevel::category, "", true},
      // Case counts.
      {" > #health", TopicLevel::category, "Health", false},
  };
  for (const auto& row : cases)
    EXPECT_EQ(carriesTopic(QString::fromUtf8(row.text), row.level, QString::fromUtf8(row.name)), row.carries)
        << row.text << " / " << row.name;
}

// The three levels are told apart by their full prefixes, colon included, so "OrvelProjectTag:" is
// not read as a project title. The last tag line has nothing after its blank and still yields one
// empty item, not an empty list. The heading and the closing rule add nothing to the fields
// checked here.
TEST(EntryTextProjectReader, ReadsTitlesAndTagsOfAllThreeLevels) {
  const ProjectTags tags = extractProjectTagsFromNotes(
      "Plan\n\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home\nOrvelSubproject: Seeds\n"
      "OrvelSubprojectTag: Gardening\nOrvelSubSubproject: Tomatoes\nOrvelSubSubprojectTag: "
      "\n\n_____________________");
  EXPECT_EQ(tags.projectTitle, "Garden");
  EXPECT_EQ(tags.subprojectTitle, "Seeds");
  EXPECT_EQ(tags.subsubprojectTitle, "Tomatoes");
  EXPECT_THAT(tags.projectTags, ElementsAre("Home"));
  EXPECT_THAT(tags.subprojectTags, ElementsAre("Gardening"));
  EXPECT_THAT(tags.subSubprojectTags, ElementsAre(""));
  EXPECT_TRUE(tags.isProjectSelected);
}

// Titles are single values that a later line overwrites: "First" gives way to "Second", and "A" to
// "B". Tags are collected instead, so "Work" stays in the list although it stood under the title
// that was replaced.
TEST(EntryTextProjectReader, TheLastLineOfAKindWinsAndTagListsKeepEveryLine) {
  const ProjectTags tags = extractProjectTagsFromNotes(
      "OrvelProject: First\nOrvelProjectTag: Work\nOrvelProject: Second\nOrvelProjectTag: Home\n"
      "OrvelSubproject: A\nOrvelSubproject: B");
  EXPECT_EQ(tags.projectTitle, "Second");
  EXPECT_EQ(tags.subprojectTitle, "B");
  EXPECT_THAT(tags.projectTags, ElementsAre("Work", "Home"));
}

// Both copies of the prefix are removed before trimming. Cutting off just the first would leave
// "OrvelProject:   Garden" as the title.
TEST(EntryTextProjectReader, ValuesLoseEveryPrefixAndTheirBlanks) {
  const ProjectTags tags = extractProjectTagsFromNotes("OrvelProject: OrvelProject:   Garden  \t");
  EXPECT_EQ(tags.projectTitle, "Garden");
}

// A project line has to begin in the first column, and the heading alone selects no project. The
// comparison with a default value covers the titles, the lists and the flag in one go.
TEST(EntryTextProjectReader, AnIndentedOrMissingProjectLineSelectsNothing) {
  const ProjectTags tags = extractProjectTagsFromNotes(" OrvelProject: Garden\nOrvel Reference Project");
  EXPECT_EQ(tags, ProjectTags{});
}

// An entry belongs to the list of its deepest level: a sub-project line takes it out of the
// project's own list, and a sub-sub-project line takes it out of the sub-project lists as well.
// Titles are compared whole, so "Homework" and "Bedside" do not match "Home" and "Beds".
TEST(EntryTextProjectMembership, AnEntryStandsInAListOnlyByItsProjectLines) {
  // The marker as it stands in an archived entry, with the status on a line of its own between two
  // rules. Rows append it to a project block.
  const QString archive = "\n_____________________\nOrvel Project Status: Archived\n_____________________\n";
  // One text and the expected answer to four membership questions. The first three ask about
  // active entries, the last about archived ones.
  struct Case {
    const char* name;
    QString text;
    bool projectEntry;           // in Home's own list
    bool subprojectEntry;        // in Home's sub-project list (any sub-project)
    bool bedsEntry;              // in Home/Beds's list
    bool archivedProjectEntry;   // in Home's archived list
  };
  // A sub-project line with no value still counts as a sub-project line: the entry leaves the
  // project's own list and is found when any sub-project is asked for, but not under "Beds". In
  // the row that is archived twice, the empty pair of rules left by restoring does not disturb the
  // later status.
  const Case cases[] = {
      {"Home's reference entry", "\n\nOrvel Reference Project\nOrvelProject: Home\nOrvelProjectTag: House",
       true, false, false, false},
      {"Homework is not Home", "Orvel Reference Project\nOrvelProject: Homework\nOrvelProjectTag: School",
       false, false, false, false},
      {"a sub-project line leaves the project list",
       "\n\nOrvel Reference Project\nOrvelProject: Home\nOrvelProjectTag: House\nOrvelSubproject: Beds\n"
       "OrvelSubprojectTag: Garden",
       false, true, true, false},
      {"Bedside is not Beds", "OrvelProject: Home\nOrvelSubproject: Bedside", false, true, false, false},
      {"a sub-project line with no value", "OrvelProject: Home\nOrvelSubproject: ", false, true, false, false},
      {"a sub-sub-project line leaves every list",
       "OrvelProject: Home\nOrvelSubproject: Beds\nOrvelSubSubproject: Roses\n\n_____________________", false,
       false, false, false},
      {"CRLF lines", "Note\r\nOrvelProject: Home\r\nOrvelProjectTag: House\r\n", true, false, false, false},
      {"a leading blank makes no project line", " OrvelProject: Home", false, false, false, false},
      {"the title in the user's words", "I worked on OrvelProject: Home today", false, false, false, false},
      {"archived", "OrvelProject: Home\nOrvelProjectTag: House" + archive, false, false, false, true},
      {"archived, restored and archived again",
       "OrvelProject: Home\n_____________________\n\n_____________________\n" + archive, false, false, false,
       true},
      {"the status inside a line is no archive", "OrvelProject: Home\nnot Orvel Project Status: Archived", true,
       false, false, false},
  };
  for (const Case& row : cases) {
    // The text is read once and the result answers all four questions, so the answers cannot
    // differ through separate readings.
    const ProjectMembership entry = readProjectMembership(row.text);
    EXPECT_EQ(isProjectEntry(entry, u"Home", ArchiveState::active), row.projectEntry) << row.name;
    // An empty sub-project title stands for any sub-project; the next check names one.
    EXPECT_EQ(isSubprojectEntry(entry, u"Home", u"", ArchiveState::active), row.subprojectEntry) << row.name;
    EXPECT_EQ(isSubprojectEntry(entry, u"Home", u"Beds", ArchiveState::active), row.bedsEntry) << row.name;
    EXPECT_EQ(isProjectEntry(entry, u"Home", ArchiveState::archived), row.archivedProjectEntry) << row.name;
  }
}

// The table above has no archived entry with a sub-project line. Asking one entry for both states
// shows that they exclude each other, so an archived entry does not turn up twice.
TEST(EntryTextProjectMembership, ArchivedSubprojectEntriesAreListedOnlyAsArchived) {
  const ProjectMembership entry = readProjectMembership(
      "OrvelProject: Home\nOrvelSubproject: Beds\n_____________________\nOrvel Project Status: Archived\n");
  EXPECT_TRUE(isSubprojectEntry(entry, u"Home", u"Beds", ArchiveState::archived));
  EXPECT_FALSE(isSubprojectEntry(entry, u"Home", u"Beds", ArchiveState::active));
}

// Gives the project menu for a list of entry texts. The menu function takes pointers, so the
// parsed entries have to be kept in a vector here until it has returned.
QStringList menuOf(const QStringList& texts, bool showArchives) {
  std::vector<ProjectMembership> read;
  for (const QString& text : texts) read.push_back(readProjectMembership(text));
  std::vector<const ProjectMembership*> entries;
  // Pointers are taken in a second loop, after the vector has its final size. Taking them while it
  // still grew would leave them dangling as soon as it moved its elements.
  for (const ProjectMembership& entry : read) entries.push_back(&entry);
  return projectMenu(entries, showArchives);
}

// Titles are trimmed, merged and sorted by character number, not by the rules of a language.
// Capitals therefore come first: "A" is 0x41 and "a" is 0x61, with "Home" and "Second" in between.
TEST(EntryTextProjectMenu, ListsEachProjectOnceInCodePointOrder) {
  const QString archived = "\n_____________________\nOrvel Project Status: Archived\n_____________________\n";
  // The order is mixed on purpose of the sort, and "Home" comes three times, once archived. The
  // indented line and the plain text name no project, and the entry with two project lines is
  // listed under "Second", its last title. The seedling character begins with the UTF-16 unit
  // D83C, which is below FB01, so a comparison by units would swap the last two results.
  const QStringList texts = {
      "OrvelProject: b",
      "OrvelProject: Homework\nOrvelProjectTag: School",
      "OrvelProject: a",
      "OrvelProject: Home\nOrvelSubproject: Beds",
      "OrvelProject: Home\nOrvelProjectTag: House",
      "OrvelProject:   A  ",
      "OrvelProject: Old" + archived,
      "OrvelProject: Home" + archived,
      "Plain text, no project",
      " OrvelProject: Indented",
      "OrvelProject: First\nOrvelProject: Second",
      "OrvelProject: \U0001F331 Seeds",
      "OrvelProject: \uFB01ne",
  };
  // Astral characters sort after U+FB01 by code point, though their UTF-16
  // units come first.
  EXPECT_THAT(menuOf(texts, false),
              ElementsAre("A", "Home", "Homework", "Second", "a", "b", "\uFB01ne", "\U0001F331 Seeds"));
  // Showing archives adds "Old" at its sorted place. "Home" was listed before through its active
  // entries, and its archived entry does not add it again.
  EXPECT_THAT(menuOf(texts, true),
              ElementsAre("A", "Home", "Homework", "Old", "Second", "a", "b", "\uFB01ne", "\U0001F331 Seeds"));
}

// The same single entry is asked for twice, so the flag alone makes the difference between an
// empty menu and "Garden".
TEST(EntryTextProjectMenu, OnlyArchivedEntriesHideTheProjectUntilArchivesAreShown) {
  const QStringList texts = {"OrvelProject: Garden\n_____________________\nOrvel Project Status: Archived\n"};
  EXPECT_TRUE(menuOf(texts, false).isEmpty());
  EXPECT_THAT(menuOf(texts, true), ElementsAre("Garden"));
}

// The reader remembers the latest title of each level while it goes down the text, and a tag line
// joins the remembered titles and its own value with colons.
TEST(EntryTextProjectTagItems, EachTagLineGivesAnItemOfTheTitlesBeforeIt) {
  struct Case {
    const char* name;
    QString text;
    QStringList projectTags;
    QStringList subprojectTags;
    QStringList subSubprojectTags;
  };
  // Order matters. A tag line before its title gives nothing, as no title has been seen, whereas a
  // title line without a value has been seen and gives ":Home". With A, B and then C as titles,
  // the tag X gives "C:B:X": the new project replaces A but leaves the sub-project B in place.
  const Case cases[] = {
      {"the full block",
       "OrvelProject: P\nOrvelProjectTag: c1\nOrvelSubproject: S\nOrvelSubprojectTag: c2\nOrvelSubSubproject: T\n"
       "OrvelSubSubprojectTag: c3\n\n_____________________",
       {"P:c1"}, {"P:S:c2"}, {"P:T:c3"}},
      {"a tag line before its title", "OrvelProjectTag: Home\nOrvelProject: Garden", {}, {}, {}},
      {"a new project keeps the sub-project", "OrvelProject: A\nOrvelSubproject: B\nOrvelProject: C\nOrvelSubprojectTag: X",
       {}, {"C:B:X"}, {}},
      {"an empty title", "OrvelProject: \nOrvelProjectTag: Home", {":Home"}, {}, {}},
      {"an indented title line", " OrvelProject: Garden\nOrvelProjectTag: Home", {}, {}, {}},
      {"the prefix twice", "OrvelProject: OrvelProject: Z\r\nOrvelProjectTag: Home", {"Z:Home"}, {}, {}},
  };
  for (const Case& row : cases) {
    // The function fills the object it is handed. A new one for each row keeps the items of
    // earlier rows out of the comparison.
    ProjectTagItems items;
    appendProjectTagItems(row.text, items);
    EXPECT_EQ(items.projectTags, row.projectTags) << row.name;
    EXPECT_EQ(items.subprojectTags, row.subprojectTags) << row.name;
    EXPECT_EQ(items.subSubprojectTags, row.subSubprojectTags) << row.name;
  }
}

// Later repeats are dropped and the rest keeps its order, so the result is not sorted: "a", "b",
// "a", "c", "b" becomes "a", "b", "c".
TEST(EntryTextUniqued, KeepsTheFirstOfEachValueInPlace) {
  EXPECT_THAT(uniqued(QStringList{"a", "b", "a", "c", "b"}), ElementsAre("a", "b", "c"));
  EXPECT_TRUE(uniqued(QStringList{}).isEmpty());
  const std::vector<std::pair<int, const char*>> pairs = {{1, "one"}, {2, "two"}, {1, "uno"}};
  // With a key function the key alone decides what counts as a repeat. The pair with "uno" differs
  // from the one with "one", but both have the key 1, so the later one goes.
  const auto byNumber = uniqued(pairs, [](const auto& pair) { return pair.first; });
  // A fatal check, because the lines below index the result and would read past its end if it were
  // shorter.
  ASSERT_EQ(byNumber.size(), 2u);
  EXPECT_STREQ(byNumber[0].second, "one");
  EXPECT_STREQ(byNumber[1].second, "two");
}

struct HashtagCase {
  const char* name;
  QString text;
  QStringList tags;
};

// GoogleTest finds this overload through the namespace of the type and uses it to show a
// parameter. Without it the struct would be shown as raw bytes.
void PrintTo(const HashtagCase& example, std::ostream* out) { *out << example.name; }

class Hashtags : public testing::TestWithParam<HashtagCase> {};

// The order is left open here and has its own test below. The number of items still counts, so a
// tag that came twice would fail.
TEST_P(Hashtags, ReadsFreeHashtagsOnce) {
  EXPECT_THAT(extractTagsFromNotes(GetParam().text), testing::UnorderedElementsAreArray(GetParam().tags));
}

// The last argument turns the case name into part of the test name, so names must be unique and
// made of letters, digits and underscores. As for the rows: a tab does not end a word, so "#a\t#b"
// is the single tag "a\t#b"; "x#y" is no tag, as its hash is not at the front; and one hash is
// removed from "##x", leaving "#x".
INSTANTIATE_TEST_SUITE_P(
    EntryTextCases, Hashtags,
    testing::Values(
        HashtagCase{"top_level_type_counts_as_a_tag", "Run #fit\n >>>> #Journal", {"fit", "Journal"}},
        HashtagCase{"lower_topic_lines_are_skipped", " > #Goals\n >> #Career Goals\n >>> #New Job", {}},
        HashtagCase{"a_repeated_tag_comes_once", "#trip and #trip\n#trip", {"trip"}},
        HashtagCase{"punctuation_stays_and_a_lone_hash_is_the_empty_tag", "#done! # x#y", {"done!", ""}},
        HashtagCase{"words_are_cut_at_blanks_only", "#a\t#b  #c", {"a\t#b", "c"}},
        HashtagCase{"a_double_hash_keeps_one", "##x", {"#x"}}),
    [](const testing::TestParamInfo<HashtagCase>& info) { return info.param.name; });

// The second "#b" neither adds an item nor moves the first one, and the order runs on across the
// line break.
TEST(EntryTextHashtags, TagsComeInOrderOfFirstAppearance) {
  EXPECT_THAT(extractTagsFromNotes("#b #a\n#c #b"), ElementsAre("b", "a", "c"));
}

// The first line of a label wins, unlike project titles, where the last one does: "Later" is
// ignored. The value is trimmed, so " Reflect " loses its blanks and "Blue" its carriage return.
// The symbol line stands before the title line to show that it is not mistaken for it.
TEST(EntryTextLabelReaders, TakeTheFirstLineOfEachLabel) {
  const QString text =
      "Talk\nselectedTopSymbol:leaf\nselectedTop: Reflect \nselectedTop:Later\nselectedColor:Blue\r\n"
      "selectedSub:Morning\nselectedSubSymbol:sun.max";
  EXPECT_EQ(extractedSelectedTop(text), "Reflect");
  EXPECT_EQ(extractedSelectedTopSymbol(text), "leaf");
  EXPECT_EQ(extractedSelectedColor(text), "Blue");
  EXPECT_EQ(extractedSelectedSub(text), "Morning");
  EXPECT_EQ(extractedSelectedSubSymbol(text), "sun.max");
}

// The title labels are beginnings of the symbol labels, so the colon has to be part of the match;
// otherwise the title here would read "Symbol:leaf". A null QString also equals "", so these
// checks do not tell a null result from an empty one.
TEST(EntryTextLabelReaders, ASymbolLineIsNoTitleLineAndNoLabelsGiveEmptyValues) {
  EXPECT_EQ(extractedSelectedTop("selectedTopSymbol:leaf"), "");
  EXPECT_EQ(extractedSelectedSub("selectedSubSymbol:leaf"), "");
  EXPECT_EQ(extractedSelectedTopSymbol("Plain text"), "");
  EXPECT_EQ(extractedSelectedColor(""), "");
}

struct ColorCase {
  const char* name;
  QString colorName;
  SystemColor color;
};

void PrintTo(const ColorCase& example, std::ostream* out) { *out << example.name; }

class ColorNames : public testing::TestWithParam<ColorCase> {};

// An unknown name is not an error: the result is the clear colour, so a caller gets a usable value
// for whatever the text holds.
TEST_P(ColorNames, GiveTheSystemColourOrClear) {
  EXPECT_EQ(colorFromString(GetParam().colorName), GetParam().color);
}

// Case is ignored, as "Blue" and "ORANGE" show, but blanks are not removed: " blue" gives clear.
// Callers have to pass a trimmed name.
INSTANTIATE_TEST_SUITE_P(EntryTextCases, ColorNames,
                         testing::Values(ColorCase{"blue_capitalised", "Blue", SystemColor::blue},
                                         ColorCase{"red", "red", SystemColor::red},
                                         ColorCase{"orange_upper_case", "ORANGE", SystemColor::orange},
                                         ColorCase{"green", "green", SystemColor::green},
                                         ColorCase{"yellow", "yellow", SystemColor::yellow},
                                         ColorCase{"purple", "purple", SystemColor::clear},
                                         ColorCase{"blank_around_a_name", " blue", SystemColor::clear},
                                         ColorCase{"empty", "", SystemColor::clear}),
                         [](const testing::TestParamInfo<ColorCase>& info) { return info.param.name; });

// The result follows the order of the modes, not of the text: creative writing comes first
// although its code stands on the second line. Codes after a word or a blank do not count.
TEST(EntryTextAiModes, AreFoundAtTheStartOfALineCaseSensitivelyInModeOrder) {
  EXPECT_THAT(aiModesIn("OrvelPE\nOrvelCW\nwords OrvelGJ\n OrvelDR"),
              ElementsAre(AiMode::creativeWriting, AiMode::processEmotions));
  EXPECT_TRUE(isAIJournal("x\nOrvelPE"));
  // The Unicode line separator starts a new line just as a line feed does, so the code after it is
  // found.
  EXPECT_TRUE(isAIJournal(QString("x\u2028OrvelDR")));
  EXPECT_FALSE(isAIJournal("orvelgj and Orvel GJ"));
  EXPECT_FALSE(isAIJournal("words OrvelGJ"));
  EXPECT_TRUE(aiModesIn("").isEmpty());
}

// A vertical tab also ends a line, which is why "e|f" is found after it. The identifier "b.png|"
// has no date and is still returned whole; splitting and judging it is left to another function.
TEST(EntryTextPhotoReader, ReadsEveryIdentifierInTextOrderAndLogsThemPrivately) {
  foundation::LogCapture log;
  const QStringList identifiers = parsePhotoIdentifiers(
      "PhotoUID: IMG_1.jpg|2024-05-01T10:00:00.000Z\r\nNote PhotoUID: b.png|\n  PhotoUID: c|d\n"
      "PhotoUID: b.png|\vPhotoUID: e|f");
  EXPECT_EQ(identifiers, QStringList({"IMG_1.jpg|2024-05-01T10:00:00.000Z", "b.png|", "e|f"}))
      << "only lines that begin with the prefix";
  // The lengths can be checked by hand: 9 characters of file name, the bar and 24 of date make 34.
  // The list goes into a single message.
  EXPECT_TRUE(log.contains(
      "Parsed PhotoUIDs: [\"<private: 34 chars>\", \"<private: 6 chars>\", \"<private: 3 chars>\"]"));
}

// The first line lacks the blank after the colon and the second has no value, so neither gives an
// identifier. The message is written even for an empty list.
TEST(EntryTextPhotoReader, AnEmptyTextGivesAnEmptyList) {
  foundation::LogCapture log;
  EXPECT_TRUE(parsePhotoIdentifiers("PhotoUID:x\nPhotoUID: ").isEmpty());
  EXPECT_TRUE(log.contains("Parsed PhotoUIDs: []"));
}

// Two tests of different strictness: one wants the prefix with its blank, as the identifier reader
// does, while the other is content with the colon.
TEST(EntryTextPhotoReader, TheTestsNeedTheBlankOnlyForIdentifiers) {
  EXPECT_TRUE(containsPhotoIdentifiers("x\nPhotoUID: a|b"));
  EXPECT_FALSE(containsPhotoIdentifiers("PhotoUID:a|b"));
  EXPECT_TRUE(hasPhotos("PhotoUID:a|b"));
  EXPECT_FALSE(hasPhotos("PhotoID: a|b"));
  // On the place of the prefix both agree: an indent or a word before it rules the line out.
  for (const QString further : {"  PhotoUID: a|b", "See PhotoUID: a|b"}) {
    EXPECT_FALSE(containsPhotoIdentifiers(further)) << further.toStdString();
    EXPECT_FALSE(hasPhotos(further)) << further.toStdString();
  }
}

struct IdentifierCase {
  const char* name;
  QString identifier;
  std::optional<PhotoIdentifierParts> parts;
};

void PrintTo(const IdentifierCase& example, std::ostream* out) { *out << example.name; }

class PhotoIdentifiers : public testing::TestWithParam<IdentifierCase> {};

// The result is both parts or nothing, so a caller that gets a value need not check for an empty
// half.
TEST_P(PhotoIdentifiers, SplitIntoFileNameAndDateOnlyWhenBothAreThere) {
  EXPECT_EQ(splitPhotoIdentifier(GetParam().identifier), GetParam().parts);
}

// Exactly one bar with text on both sides is needed. "IMG_1.jpg|" lacks the date, a plain UUID has
// no bar, and "a|b|c" has one too many.
INSTANTIATE_TEST_SUITE_P(
    EntryTextCases, PhotoIdentifiers,
    testing::Values(IdentifierCase{"file_and_date", "IMG_1.jpg|2024-05-01T10:00:00.000Z",
                                   PhotoIdentifierParts{"IMG_1.jpg", "2024-05-01T10:00:00.000Z"}},
                    IdentifierCase{"without_date", "IMG_1.jpg|", std::nullopt},
                    IdentifierCase{"uuid_fallback", "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", std::nullopt},
                    IdentifierCase{"three_parts", "a|b|c", std::nullopt},
                    IdentifierCase{"without_file", "|2024", std::nullopt}),
    [](const testing::TestParamInfo<IdentifierCase>& info) { return info.param.name; });

// Whether the text has a page line and which address it yields are checked separately, since the
// two answers come from different functions.
struct WebPageCase {
  const char* name;
  QString text;
  bool contains;
  QString url; // the entry's page; empty for none
};

void PrintTo(const WebPageCase& example, std::ostream* out) { *out << example.name; }

class WebPageLines : public testing::TestWithParam<WebPageCase> {};

TEST_P(WebPageLines, MatchInAnyCaseAfterLeadingWhiteSpace) {
  const WebPageCase& example = GetParam();
  EXPECT_EQ(containsWebPageIdentifiers(example.text), example.contains);
  const std::optional<QUrl> url = webPageURL(example.text);
  // A missing address becomes a null QString, which equals the empty one in the table, so rows
  // without a page need no branch of their own.
  EXPECT_EQ(url ? url->toString() : QString(), example.url);
}

INSTANTIATE_TEST_SUITE_P(
    EntryTextCases, WebPageLines,
    testing::Values(
        WebPageCase{"exact_line", "Note\nURLID: https://example.org/a?b=1", true,
                    "https://example.org/a?b=1"},
        WebPageCase{"lower_case_and_indented", "  urlid:http://example.org", true, "http://example.org"},
        WebPageCase{"upper_case_scheme", "URLID: HTTPS://EXAMPLE.ORG", true, "https://example.org"},
        WebPageCase{"the_url_ends_at_white_space", "URLID: https://a.org/x y", true, "https://a.org/x"},
        WebPageCase{"other_scheme", "URLID: ftp://example.org", false, ""},
        WebPageCase{"inside_a_line", "see URLID: https://example.org", false, ""},
        WebPageCase{"first_valid_one_wins", "URLID: http://a%zz\nURLID: https://[bad\nURLID: https://ok.org",
                    true, "https://ok.org"},
        WebPageCase{"no_line", "Plain text", false, ""}),
    [](const testing::TestParamInfo<WebPageCase>& info) { return info.param.name; });

// The last text has the tag twice, once after a word and once after a blank, and neither place
// counts as the start of a line.
TEST(EntryTextSongReader, LooksForTheTagAtTheStartOfALine) {
  EXPECT_TRUE(hasSongLine("a\nSongUID: 1|T|A"));
  EXPECT_FALSE(hasSongLine("SongID: 1"));
  EXPECT_FALSE(hasSongLine("a SongUID: 1|T|A\n SongUID: 2"));
}

// The full status is compared, value included, so "Active" after the same label does not archive
// an entry.
TEST(EntryTextArchiveReader, LooksForTheStatusAtTheStartOfALine) {
  EXPECT_TRUE(isArchived("x\nOrvel Project Status: Archived"));
  EXPECT_FALSE(isArchived("x Orvel Project Status: Archived y\n Orvel Project Status: Archived"));
  EXPECT_FALSE(isArchived("Orvel Project Status: Active"));
}

} // namespace
