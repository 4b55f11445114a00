// Splitting an entry's text into user text and reference lines, and composing
// it back.
#include "entrytext/EntryText.h"
#include "entrytext/ReferenceLines.h"

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SplitCase {
  const char* name;
  QString text;
  QString heldReferences;
  QString editingText;
  QString extractedReferences;
};

void PrintTo(const SplitCase& example, std::ostream* out) { *out << example.name; }

class Splitting : public testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, SeparatesUserLinesFromReferenceLines) {
  const SplitCase& example = GetParam();
  const SplitEntryText split = updateEditingText(example.text, example.heldReferences);
  EXPECT_EQ(split.editingText, example.editingText);
  EXPECT_EQ(split.extractedReferences, example.extractedReferences);
}

INSTANTIATE_TEST_SUITE_P(
    EntryTextCases, Splitting,
    testing::Values(
        SplitCase{"empty_lines_inside_and_one_at_the_end_are_kept", "Hello\n\n\nWorld\n > #Goals", "",
                  "Hello\n\n\nWorld\n", " > #Goals"},
        SplitCase{"blank_lines_before_the_first_user_line_are_dropped", "\n \t\n\nFirst\nSecond", "",
                  "First\nSecond\n", ""},
        SplitCase{"a_line_of_blanks_and_tabs_becomes_an_empty_line", "One\n \t \nTwo", "", "One\n\nTwo\n",
                  ""},
        SplitCase{"repeated_user_lines_are_all_kept", "Same\nOther\nSame\nSame", "",
                  "Same\nOther\nSame\nSame\n", ""},
        SplitCase{"repeated_reference_lines_keep_their_first_place",
                  "PhotoUID: a|b\nText\n > #Work\nPhotoUID: a|b", "", "Text\n", "PhotoUID: a|b\n > #Work"},
        SplitCase{"held_references_merge_without_repeats", "Note\n > #Goals",
                  " > #Goals\nURLID: https://x.org", "Note", " > #Goals\nURLID: https://x.org"},
        SplitCase{"indented_reference_looking_lines_are_user_text",
                  "  PhotoUID: a|b\n\tOrvelProject: X\n>> #Y", "",
                  "  PhotoUID: a|b\n\tOrvelProject: X\n>> #Y\n", ""},
        SplitCase{"crlf_breaks_cut_like_line_feeds",
                  "Dear diary\r\n\r\nToday\r\n > #Goals\r\nPhotoUID: f.jpg|d\r\n", "",
                  "Dear diary\n\nToday\n\n", " > #Goals\nPhotoUID: f.jpg|d"},
        SplitCase{"a_lone_carriage_return_is_a_break", "a\rb\r\r\n > #Work", "", "a\nb\n\n", " > #Work"},
        SplitCase{"user_and_reference_lines_keep_their_exact_characters", "  Hello  \n > #Goals  ", "",
                  "  Hello  \n", " > #Goals  "},
        SplitCase{"lines_between_references_stay_in_order",
                  "Top\nOrvel AI Conversation - Creative Writing:\n ---\nQ\nA\n\n\n --- "
                  "\nOrvelCW\nselectedTop:Write\n"
                  "selectedColor:blue\nAfter",
                  "", "Top\nOrvel AI Conversation - Creative Writing:\n ---\nQ\nA\n\n\n --- \nAfter\n",
                  "OrvelCW\nselectedTop:Write\nselectedColor:blue"},
        SplitCase{"a_second_identical_transcript_is_kept",
                  "Orvel AI Conversation - Guided Journaling:\n ---\nHow was it?\nGood.\n\n\n --- \nOrvelGJ\n"
                  "Orvel AI Conversation - Guided Journaling:\n ---\nHow was it?\nGood.\n\n\n --- \nOrvelGJ",
                  "",
                  "Orvel AI Conversation - Guided Journaling:\n ---\nHow was it?\nGood.\n\n\n --- \n"
                  "Orvel AI Conversation - Guided Journaling:\n ---\nHow was it?\nGood.\n\n\n --- \n",
                  "OrvelGJ"},
        SplitCase{"only_references",
                  "_____________________\nOrvel Project Status: Archived\n_____________________\n", "", "",
                  "_____________________\nOrvel Project Status: Archived"},
        SplitCase{"empty_text", "", "", "", ""}),
    [](const testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

struct ComposeCase {
  const char* name;
  QString editingText;
  QString extractedReferences;
  QString composed;
};

void PrintTo(const ComposeCase& example, std::ostream* out) { *out << example.name; }

class Composing : public testing::TestWithParam<ComposeCase> {};

TEST_P(Composing, TrimsTheUserTextAndAppendsTheReferences) {
  const ComposeCase& example = GetParam();
  EXPECT_EQ(composeEntryText(example.editingText, example.extractedReferences), example.composed);
}

INSTANTIATE_TEST_SUITE_P(
    EntryTextCases, Composing,
    testing::Values(
        ComposeCase{"blank_user_text_stores_the_references_alone", " \n\t\n", " > #Goals", " > #Goals"},
        ComposeCase{"user_text_without_references_ends_in_one_line_feed", "Hello", "", "Hello\n"},
        ComposeCase{"blank_lines_at_both_ends_go_inner_ones_stay", "\n\n  Hello\n\n\nWorld  \n\n",
                    "URLID: https://a.b", "Hello\n\n\nWorld\nURLID: https://a.b"},
        ComposeCase{"an_indented_reference_looking_first_line_keeps_its_indentation",
                    "\n\n  PhotoUID: x|y\nmore\n", "", "  PhotoUID: x|y\nmore\n"},
        ComposeCase{"an_indented_mode_code_keeps_its_indentation", "\n OrvelGJ  ", "", " OrvelGJ\n"},
        ComposeCase{"an_indented_topic_looking_line_is_trimmed_as_it_stays_user_text", "\t > #Goals", "",
                    "> #Goals\n"},
        ComposeCase{"nothing_at_all", "", "", ""}),
    [](const testing::TestParamInfo<ComposeCase>& info) { return info.param.name; });

// A save of text read from a file ends as the file did while its last line
// stays; a new entry, or a changed last line, ends as the composition does.
TEST(ComposingOverStoredText, KeepsTheStoredEndingWhileTheLastLineIsAsRead) {
  const struct {
    const char* name;
    QString stored;
    QString editingText;
    QString extractedReferences;
    QString composed;
  } cases[] = {
      {"a new entry", "", "Hello", "", "Hello\n"},
      {"an earlier line typed", "Hello\nWorld", "Hi\nWorld", "", "Hi\nWorld"},
      {"the last line typed", "Hello\nWorld", "Hello\nWorld!", "", "Hello\nWorld!\n"},
      {"references after a last line feed", "Walk\n > #Work\n", "Run", " > #Work", "Run\n > #Work\n"},
      {"references changed", "Walk\n > #Work\n", "Walk", " > #Home", "Walk\n > #Home"},
      {"everything erased", "Walk", "", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(composeEntryText(c.editingText, c.extractedReferences, c.stored), c.composed) << c.name;
}

// Split, compose, and split again as the editor does on every save.
QString saveRound(const QString& text) {
  const SplitEntryText split = updateEditingText(text, QString());
  return composeEntryText(split.editingText, split.extractedReferences);
}

TEST(EntryTextRoundTrip, ComposesUserTextFirstAndTheDistinctReferencesAfterIt) {
  const QString text =
      "\nOrvel Reference Topic Tags:   \n >>>> #Productivity\n > #Goals\nDay one\n"
      "PhotoUID: IMG_1.jpg|2024-05-01T10:00:00.000Z\nDay one\n\nPhotoUID: IMG_1.jpg|2024-05-01T10:00:00.000Z";
  const QString saved = saveRound(text);
  EXPECT_EQ(saved, "Day one\nDay one\nOrvel Reference Topic Tags:   \n >>>> #Productivity\n > #Goals\n"
                   "PhotoUID: IMG_1.jpg|2024-05-01T10:00:00.000Z");
  EXPECT_EQ(saveRound(saved), saved);
}

TEST(EntryTextRoundTrip, AnIndentedReferenceLookingLineStaysUserTextAcrossSaves) {
  const QString saved = saveRound("   URLID: https://example.org\nNotes");
  EXPECT_EQ(saved, "   URLID: https://example.org\nNotes\n");
  const SplitEntryText split = updateEditingText(saved, QString());
  EXPECT_EQ(split.extractedReferences, "");
  EXPECT_EQ(saveRound(saved), saved);
}

TEST(EntryTextRoundTrip, CrlfTextSavesWithLineFeedsAndThenStaysTheSame) {
  const QString saved = saveRound("Line one\r\nLine two\r\n > #Work\r\n");
  EXPECT_EQ(saved, "Line one\nLine two\n > #Work");
  EXPECT_EQ(saveRound(saved), saved);
}

TEST(EntryTextRoundTrip, AStrayCarriageReturnBeforeABreakIsABreakOfItsOwn) {
  const QString saved = saveRound("Talk\r\r\n  PhotoUID: a|b\n  PhotoUID: a|b");
  EXPECT_EQ(saved, "Talk\n\n  PhotoUID: a|b\n  PhotoUID: a|b\n");
  EXPECT_EQ(saveRound(saved), saved);
}

struct PrefixCase {
  const char* name;
  QString line;
  bool isReference;
};

void PrintTo(const PrefixCase& example, std::ostream* out) { *out << example.name; }

class ReferenceSet : public testing::TestWithParam<PrefixCase> {};

TEST_P(ReferenceSet, RecognisesLinesByTheirFirstCharacters) {
  EXPECT_EQ(isReferenceLine(GetParam().line), GetParam().isReference);
}

INSTANTIATE_TEST_SUITE_P(
    EntryTextLines, ReferenceSet,
    testing::Values(
        PrefixCase{"topic_heading", "Orvel Reference Topic Tags:   ", true},
        PrefixCase{"project_heading", "Orvel Reference Project", true},
        PrefixCase{"archive_status", "Orvel Project Status: Archived", true},
        PrefixCase{"rule", "_____________________", true}, PrefixCase{"five_underscores", "_____", true},
        PrefixCase{"four_underscores", "____", false}, PrefixCase{"photo", "PhotoUID: a|b", true},
        PrefixCase{"photo_without_blank", "PhotoUID:x", true},
        PrefixCase{"web_page", "URLID: http://a", true},
        PrefixCase{"web_page_lower_case", "urlid: http://a", false},
        PrefixCase{"song", "SongUID: 1|T|A", true}, PrefixCase{"mode_gj", "OrvelGJ", true},
        PrefixCase{"mode_dr", "OrvelDR", true}, PrefixCase{"mode_cw", "OrvelCW", true},
        PrefixCase{"mode_pa", "OrvelPA", true}, PrefixCase{"mode_pe_with_words", "OrvelPE later", true},
        PrefixCase{"selected_top", "selectedTop:Mode", true},
        PrefixCase{"selected_top_symbol", "selectedTopSymbol:leaf", true},
        PrefixCase{"selected_color", "selectedColor:blue", true},
        PrefixCase{"selected_sub", "selectedSub:Sub", true},
        PrefixCase{"selected_sub_symbol", "selectedSubSymbol:star", true},
        PrefixCase{"category", " > #Goals", true}, PrefixCase{"subcategory", " >> #Career Goals", true},
        PrefixCase{"subsubcategory", " >>> #New Job", true}, PrefixCase{"top_level", " >>>> #Journal", true},
        PrefixCase{"category_without_blank", "> #Goals", false},
        PrefixCase{"project", "OrvelProject: Garden", true},
        PrefixCase{"subproject", "OrvelSubproject: Seeds", true},
        PrefixCase{"subsubproject", "OrvelSubSubproject: Tomatoes", true},
        PrefixCase{"project_tag", "OrvelProjectTag: Home", true},
        PrefixCase{"subproject_tag", "OrvelSubprojectTag: Gardening", true},
        PrefixCase{"subsubproject_tag", "OrvelSubSubprojectTag: Planting", true},
        PrefixCase{"set_cover", "setCover", true}, PrefixCase{"indented_photo", " PhotoUID: a|b", false},
        PrefixCase{"ai_heading", "Orvel AI Conversation - Guided Journaling:", false},
        PrefixCase{"plain_words", "Selected top items", false}, PrefixCase{"empty", "", false}),
    [](const testing::TestParamInfo<PrefixCase>& info) { return info.param.name; });

} // namespace
