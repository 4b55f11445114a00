// The card's readers, its block choice, its web page and its date line.
#include "lists/CardText.h"

#include "entrytext/AttachmentLines.h"

#include "foundation/Calendar.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"

#include "QStringPrinting.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

struct FilterCase {
  const char* name;
  QString text;
  QString shown;
};
void PrintTo(const FilterCase& example, std::ostream* out) { *out << example.name; }

class DisplayFilter : public testing::TestWithParam<FilterCase> {};

TEST_P(DisplayFilter, HidesTheReferenceLinesOnly) {
  EXPECT_EQ(displayFilteredText(GetParam().text), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayFilter,
    testing::Values(
        FilterCase{"a_reference_block_after_an_empty_line_leaves_one_line_feed",
                   "Walk\n\nOrvel Reference Topic Tags:   \n >>>> #Journal\nPhotoUID: a.jpg|2026", "Walk\n"},
        FilterCase{"only_reference_lines_show_nothing", "URLID: https://a.test\n > #Work", ""},
        FilterCase{"a_crlf_text_hides_its_reference_lines_too",
                   "Walk\r\nSongUID: 1|t|a\r\nURLID: https://a.test\r\nHome", "Walk\r\nHome"},
        FilterCase{"an_indented_web_line_is_the_user_s", "Walk\n  URLID: https://a.test",
                   "Walk\n  URLID: https://a.test"},
        FilterCase{"sub_sub_project_lines_are_hidden",
                   "Plan\nOrvelSubSubproject: Tomatoes\nOrvelSubSubprojectTag: leaf", "Plan"},
        FilterCase{"mode_code_and_label_lines_are_hidden_the_transcript_is_not",
                   "Orvel AI Conversation - Guided Journaling:\n ---\nQ\n --- \nOrvelGJ\nselectedTop:Reflect",
                   "Orvel AI Conversation - Guided Journaling:\n ---\nQ\n --- "},
        FilterCase{"blank_and_repeated_user_lines_stay", "\nsame\nsame\n\n", "\nsame\nsame\n\n"}),
    [](const testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

TEST(CardReadingPass, ReadsTopicsProjectsAndHashtagsWithRepeats) {
  foundation::LogCapture log;
  const CardReading reading = readCardText(
      "Run #fit ##x # #fit\n >>>> #Journal\n > #Work > #Home\nOrvelProject: Garden\nOrvelProjectTag: leaf\n"
      "OrvelSubSubproject: Tomatoes");
  EXPECT_THAT(reading.tags, ElementsAre("fit", "#x", "", "fit", "Journal"));
  // Two names on one category line make one tag.
  EXPECT_THAT(reading.topics.categoryTags, ElementsAre("Work Home"));
  EXPECT_THAT(reading.topics.topLevelTags, ElementsAre("Journal"));
  EXPECT_EQ(reading.projects.projectTitle, "Garden");
  EXPECT_EQ(reading.projects.subsubprojectTitle, "Tomatoes");
  EXPECT_THAT(reading.projects.projectTags, ElementsAre("leaf"));
  EXPECT_EQ(reading.displayFilteredText, "Run #fit ##x # #fit");
  // The category line itself is logged before its tag.
  const qsizetype line = log.lines().indexOf("<private: 16 chars>");
  ASSERT_GE(line, 0);
  EXPECT_EQ(log.lines().value(line + 1), "Extracted category tag: <private: 9 chars>");
}

TEST(CardWebPage, ListsEveryAddressWithKeyAndSchemeInAnyCase) {
  foundation::LogCapture log;
  EXPECT_THAT(
      parseWebPageURLs("urlid: HTTPS://a.test/x\n  URLID:http://b.test\nURLID: ftp://c.test\nx URLID: "
                       "https://d.test"),
      ElementsAre("HTTPS://a.test/x", "http://b.test"));
  EXPECT_TRUE(log.contains("Extracted URL: <private: 16 chars>"));
}

TEST(CardWebPage, OnlyTheFirstAddressIsTriedAndTheSettingIsTheFallback) {
  foundation::ScopedSetting fallback("cardDefaultPageURL", "http://127.0.0.1/home");
  foundation::LogCapture log;
  EXPECT_EQ(fetchWebPageURL("URLID: https://a.test/page"), "https://a.test/page");
  EXPECT_TRUE(log.contains("Parsed URLs: [\"<private: 19 chars>\"]"));
  EXPECT_TRUE(log.contains("Fetched WebPageURL: <private: 19 chars>"));
  log.clear();
  EXPECT_EQ(fetchWebPageURL("URLID: http://[bad\nURLID: https://good.test"), "http://127.0.0.1/home");
  EXPECT_TRUE(log.contains("No valid WebPageURL found in entry.text."));
  EXPECT_EQ(fetchWebPageURL("URLID: javascript:alert(1)"), "http://127.0.0.1/home");
}

TEST(CardWebPage, OnlyAnHttpOrHttpsDefaultIsTheFallback) {
  const QString emptyLine = "No default page: the setting cardDefaultPageURL is empty.";
  const QString unusableLine =
      "The setting cardDefaultPageURL holds no http or https address: no page is shown.";
  struct Case {
    const char* setting;
    std::optional<QString> page;
    std::optional<QString> logged;
  };
  for (const Case& example : {Case{"", std::nullopt, emptyLine},
                              Case{"https://home.test/start", "https://home.test/start", std::nullopt},
                              Case{"http://127.0.0.1/home", "http://127.0.0.1/home", std::nullopt},
                              Case{"file:///etc/passwd", std::nullopt, unusableLine},
                              Case{"javascript:alert(1)", std::nullopt, unusableLine},
                              Case{"not an address", std::nullopt, unusableLine}}) {
    SCOPED_TRACE(example.setting);
    foundation::ScopedSetting fallback("cardDefaultPageURL", example.setting);
    foundation::LogCapture log;
    EXPECT_EQ(fetchWebPageURL("no page"), example.page);
    EXPECT_TRUE(log.contains("Parsed URLs: []"));
    for (const QString& line : {emptyLine, unusableLine})
      EXPECT_EQ(log.lines().count(line), example.logged == line ? 1 : 0) << line.toStdString();
  }
}

struct BlockCase {
  const char* name;
  QString text;
  EntryType type;
  CardBlock block;
};
void PrintTo(const BlockCase& example, std::ostream* out) { *out << example.name; }

class TopRowBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(TopRowBlock, TakesTheFirstRuleThatApplies) {
  const CardReading reading = readCardText(GetParam().text);
  EXPECT_EQ(topRowBlock(reading.topics, reading.projects.projectTags, GetParam().text, GetParam().type),
            GetParam().block);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TopRowBlock,
    testing::Values(
        BlockCase{"plain_event", "Walk", EntryType::event, CardBlock::event},
        BlockCase{"plain_reminder", "Call", EntryType::reminder, CardBlock::reminder},
        BlockCase{"projects_win_over_markers_and_codes",
                  "OrvelProjectTag: leaf\nOrvel Reference: Well-Being\nOrvelGJ", EntryType::event,
                  CardBlock::project},
        BlockCase{"both_markers_give_well_being", "Reference: Productivity\nOrvel Reference: Well-Being",
                  EntryType::event, CardBlock::wellBeing},
        BlockCase{"the_productivity_marker_matches_after_any_word", "Other Reference: Productivity",
                  EntryType::reminder, CardBlock::productivity},
        BlockCase{"markers_match_in_their_case_only", "orvel reference: well-being", EntryType::event,
                  CardBlock::event},
        BlockCase{"categories_and_projects_together_fall_to_the_type",
                  " > #Work\nOrvelProjectTag: leaf\nOrvelGJ", EntryType::reminder, CardBlock::reminder},
        BlockCase{"a_mode_code_with_a_category_is_an_ai_journal", " > #Work\nOrvelPE", EntryType::event,
                  CardBlock::aiJournal},
        BlockCase{"top_level_types_alone_are_a_topic", " >>>> #Journal", EntryType::event, CardBlock::topic},
        BlockCase{"a_top_level_event_sends_to_the_type", " >>>> #Journal\n >>>> #Event", EntryType::event,
                  CardBlock::event},
        BlockCase{"event_is_matched_exactly", " >>>> #event\n >>>> #Events", EntryType::event,
                  CardBlock::topic}),
    [](const testing::TestParamInfo<BlockCase>& info) { return info.param.name; });

struct DateCase {
  const char* name;
  QString text;
  std::optional<double> endMinutes;
  QString line;
};
void PrintTo(const DateCase& example, std::ostream* out) { *out << example.name; }

class DateLine : public testing::TestWithParam<DateCase> {};

TEST_P(DateLine, ShowsTheStartAndEndOrTheStartAlone) {
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"), foundation::TimeZone("UTC")};
  // 2026-01-01 09:05 UTC.
  const foundation::Date start = foundation::Date::sinceReferenceDate(788918400 + 9 * 3600 + 5 * 60);
  DiaryEntry entry{.date = start, .text = GetParam().text};
  if (GetParam().endMinutes) entry.eventEndDate = start.addingTimeInterval(*GetParam().endMinutes * 60);
  EXPECT_EQ(dateText(entry), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DateLine,
    testing::Values(DateCase{"no_end_date_ends_15_minutes_later", "Walk", std::nullopt, "9:05am - 9:20am"},
                    DateCase{"an_end_date_in_the_afternoon", "Walk", 5 * 60.0, "9:05am - 2:05pm"},
                    DateCase{"a_journal_shows_its_start_alone", "Run #Journal", 60.0, "9:05 AM"},
                    DateCase{"a_project_entry_shows_its_start_alone", "Orvel Reference Project", std::nullopt,
                             "9:05 AM"}),
    [](const testing::TestParamInfo<DateCase>& info) { return info.param.name; });

} // namespace
