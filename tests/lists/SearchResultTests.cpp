// The tag record and chip column of a result, the result record and the
// highlighted preview.
#include "lists/HighlightedTextView.h"
#include "lists/SearchResult.h"

#include "foundation/Log.h"

#include "QStringPrinting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QHash>

using testing::ElementsAre;

// Tests the tag parser, the choice of chip column, the result record and the highlighted preview
// by calling them directly, without a host. Most preview rules sit in a table of text, query and
// expected runs, while the limit of 600 characters has tests of its own. This printer makes a
// failed comparison show runs as blue:"Walk" or black:"a ". It stays outside the unnamed namespace
// because googletest finds it through the namespace of PreviewRun.
void PrintTo(const PreviewRun& run, std::ostream* out) {
  *out << (run.highlighted ? "blue:" : "black:") << '"' << run.text.toStdString() << '"';
}

namespace {

TEST(SearchTagRecord, ReadsProjectAndTopicLinesWithoutLogging) {
  // The capture must exist before the call, so that anything the parser logs is caught.
  foundation::LogCapture log;
  const TagRecord record =
      extractTags("Walk\nOrvelProject: A\nOrvelProject: B\nOrvelProjectTag: OrvelProjectTag: Work "
                  "x\nOrvelProjectTag: leaf\n"
                  "OrvelSubproject: Seeds\nOrvelSubSubproject: Tomatoes\n > #Work\n > #Work\n >> #Meetings\n"
                  " >>> #Notes\n >>>> #Productivity");
  // The doubled label in the input is stripped completely, which leaves "Work x" with its space.
  EXPECT_THAT(record.projectTags, ElementsAre("Work x", "leaf"));
  EXPECT_EQ(record.projectTitle, "B"); // the last line wins
  EXPECT_EQ(record.subprojectTitle, "Seeds");
  EXPECT_EQ(record.subsubprojectTitle, "Tomatoes");
  // Repeated tags are kept, not merged. The number of > marks picks the list: one for categories,
  // two for subcategories, three for the level below and four for top-level tags.
  EXPECT_THAT(record.categoryTags, ElementsAre("Work", "Work"));
  EXPECT_THAT(record.subcategoryTags, ElementsAre("Meetings"));
  EXPECT_THAT(record.subSubcategoryTags, ElementsAre("Notes"));
  EXPECT_THAT(record.topLevelTags, ElementsAre("Productivity"));
  EXPECT_TRUE(log.lines().isEmpty());
}

TEST(SearchTagRecord, TheChipColumnFollowsProjectsAndCategories) {
  // A project tag wins over a top-level topic.
  EXPECT_EQ(chipColumn(extractTags("OrvelProjectTag: leaf\n >>>> #Journal")), ChipColumn::project);
  EXPECT_EQ(chipColumn(extractTags(" > #Work")), ChipColumn::topic);
  EXPECT_EQ(chipColumn(extractTags(" >>>> #Journal")), ChipColumn::topLevelTopic);
  // A project tag together with a category gives no column at all, although each alone would give
  // one.
  EXPECT_EQ(chipColumn(extractTags(" > #Work\nOrvelProjectTag: leaf")), ChipColumn::none);
  // A hashtag inside ordinary text is not a topic line.
  EXPECT_EQ(chipColumn(extractTags("Walk #Journal")), ChipColumn::none);
}

TEST(SearchResultRecord, ComparesBothFieldsAndHashesTheIdentifierOnly) {
  const QUuid id = QUuid::createUuid();
  EXPECT_EQ((SearchResult{id, "a"}), (SearchResult{id, "a"}));
  EXPECT_NE((SearchResult{id, "a"}), (SearchResult{id, "b"}));
  // Results that differ only in text are unequal but share a hash. That is allowed: only equal
  // values must hash alike.
  EXPECT_EQ(qHash(SearchResult{id, "a"}), qHash(SearchResult{id, "b"}));
}

struct PreviewCase {
  const char* name;
  QString text;
  QString query;
  // The expected runs in order; true marks the highlighted one.
  std::vector<PreviewRun> runs;
};
void PrintTo(const PreviewCase& example, std::ostream* out) { *out << example.name; }

class Preview : public testing::TestWithParam<PreviewCase> {};

TEST_P(Preview, MarksTheFirstOccurrenceAndHidesTagLines) {
  EXPECT_EQ(highlightedPreview(GetParam().text, GetParam().query), GetParam().runs);
}

// In the first case a hidden line follows the match, so an empty run remains after it; in the
// second nothing follows, so there is no third run. In the third the match lies in a hidden line:
// only "run" survives and directly follows "Walk". The last case shows how strict the hiding is:
// "> #Work" without its leading space and an indented "PhotoUID:" both stay visible.
INSTANTIATE_TEST_SUITE_P(
    Cases, Preview,
    testing::Values(
        PreviewCase{"the_occurrence_is_blue_and_the_photo_line_hidden",
                    "Morning Walk\nPhotoUID: a.jpg|2026",
                    "walk",
                    {{"Morning ", false}, {"Walk", true}, {"", false}}},
        PreviewCase{"capitals_match_the_text_as_written", "a walk", "WALK", {{"a ", false}, {"walk", true}}},
        PreviewCase{"an_occurrence_in_a_hidden_line_joins_the_line_before",
                    "Walk\nURLID: https://a.test/run",
                    "run",
                    {{"Walk", false}, {"run", true}}},
        PreviewCase{"no_occurrence_is_all_black", "Walk", "title", {{"Walk", false}}},
        PreviewCase{"an_empty_query_marks_nothing", "Walk\n > #Work", "", {{"Walk", false}}},
        PreviewCase{"an_empty_text_is_empty", "", "walk", {}},
        PreviewCase{"mode_codes_labels_and_indented_lines_show",
                    "OrvelGJ\nselectedTop:Reflect\n  PhotoUID: x\n> #Work\nOrvelSubSubproject: T",
                    "",
                    {{"OrvelGJ\nselectedTop:Reflect\n  PhotoUID: x\n> #Work", false}}}),
    [](const testing::TestParamInfo<PreviewCase>& info) { return info.param.name; });

TEST(PreviewBudget, SixHundredCharactersShowWholeAndTheSixHundredAndFirstIsCut) {
  // The line break between kept lines counts; the hidden line does not.
  const QString exact = QString(299, u'a') + QStringLiteral("\nPhotoUID: x\n") + QString(300, u'b');
  // 299 letters, one line break and 300 letters make exactly 600, so nothing is cut.
  EXPECT_EQ(highlightedPreview(exact, "").front().text, QString(299, u'a') + u'\n' + QString(300, u'b'));
  const QString longer = QString(600, u'a') + u'b';
  EXPECT_EQ(highlightedPreview(longer, "").front().text, QString(600, u'a'));
  // The budget is spent in the first run: later runs add nothing.
  const std::vector<PreviewRun> spent =
      highlightedPreview(QString(600, u'a') + QStringLiteral("walk"), "walk");
  // The match starts at character 601, so its run is left out rather than kept empty.
  EXPECT_EQ(spent.size(), 1u);
}

TEST(PreviewBudget, AnEmojiOrACombinedLetterIsOneCharacter) {
  const QString family = QString::fromUtf8("👨‍👩‍👧");
  const QString accented = QString::fromUtf8("e\u0301");
  // The family emoji takes 8 UTF-16 units and the accented e takes 2, yet each counts as one: 1 +
  // 598 + 1 = 600, and only the z is cut. Counting units would give 608 before the z and cut too
  // early.
  const std::vector<PreviewRun> runs = highlightedPreview(family + QString(598, u'a') + accented + u'z', "");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs.front().text, family + QString(598, u'a') + accented);
}

} // namespace
