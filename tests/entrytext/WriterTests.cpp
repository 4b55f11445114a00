// The writers of the reference lines, byte for byte.
#include "entrytext/AiConversation.h"
#include "entrytext/ArchiveMarker.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/EntryText.h"
#include "entrytext/Hashtags.h"
#include "entrytext/ProjectBlock.h"
#include "entrytext/TopicBlock.h"

#include "foundation/Log.h"

#include <QRegularExpression>

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// The expected text is just what follows the entry's "Text", so a row with an empty string says
// that nothing is written.
struct TopicBlockCase {
  const char* name;
  TopicSelection selection;
  QString appended;
};

void PrintTo(const TopicBlockCase& example, std::ostream* out) { *out << example.name; }

class TopicBlockWriter : public testing::TestWithParam<TopicBlockCase> {};

// The text before the block has to come through unchanged, which is why the expected value is
// built by putting "Text" in front.
TEST_P(TopicBlockWriter, AppendsTheLevelsDownToTheFirstMissingOne) {
  EXPECT_EQ(appendToText("Text", GetParam().selection, "", EntryFlavor::topic), "Text" + GetParam().appended);
}

// Levels are written from the top until one is missing: without a category, "Family" and "Parents"
// are left out, and without a top level even the heading is. The closing rule comes with the
// fourth level alone. A line break inside a name becomes a blank, because "PhotoUID: x|y" on a
// line of its own would be read as a photo of the entry.
INSTANTIATE_TEST_SUITE_P(
    EntryTextLevels, TopicBlockWriter,
    testing::Values(
        TopicBlockCase{
            "top_level_only", {"Journal", {}, {}, {}}, "\nOrvel Reference Topic Tags:   \n >>>> #Journal"},
        TopicBlockCase{"with_category",
                       {"Productivity", "Goals", {}, {}},
                       "\nOrvel Reference Topic Tags:   \n >>>> #Productivity\n > #Goals"},
        TopicBlockCase{"with_subcategory",
                       {"Productivity", "Goals", "Career Goals", {}},
                       "\nOrvel Reference Topic Tags:   \n >>>> #Productivity\n > #Goals\n >> #Career Goals"},
        TopicBlockCase{"all_four_levels_close_with_the_rule",
                       {"Productivity", "Goals", "Career Goals", "New Job"},
                       "\nOrvel Reference Topic Tags:   \n >>>> #Productivity\n > #Goals\n >> #Career Goals\n"
                       " >>> #New Job\n_____________________\n"},
        TopicBlockCase{"a_gap_stops_the_block",
                       {"Well-Being", {}, "Family", "Parents"},
                       "\nOrvel Reference Topic Tags:   \n >>>> #Well-Being"},
        TopicBlockCase{"no_top_level_writes_nothing", {{}, "Goals", {}, {}}, ""},
        TopicBlockCase{"line_breaks_in_a_name_become_blanks",
                       {"Journal", "Bad\nPhotoUID: x|y", {}, {}},
                       "\nOrvel Reference Topic Tags:   \n >>>> #Journal\n > #Bad PhotoUID: x|y"}),
    [](const testing::TestParamInfo<TopicBlockCase>& info) { return info.param.name; });

// The entry has the project "Garden", so it gets no topic block and its text comes back as it was.
TEST(EntryTextTopicBlockWriter, LogsTheFlavourAndSkipsAnEntryThatHasAProject) {
  foundation::LogCapture log;
  EXPECT_EQ(appendToText("Text", {"Journal", {}, {}, {}}, "Garden", EntryFlavor::blankName), "Text");
  // The whole log is compared, so the order of the two messages counts and a third one would fail
  // the test.
  EXPECT_EQ(log.lines(), QStringList({"appendToText called with selectedFlavor: blankName",
                                      "Skipping appendToText due to incorrect conditions."}));
}

// Ties the writer to the readers: what is written for four levels has to come back as the same
// four names, one in each list.
TEST(EntryTextTopicBlockWriter, TheBlockReadsBackIntoTheTopicLists) {
  const QString text =
      appendToText("", {"Productivity", "Goals", "Career Goals", "New Job"}, "", EntryFlavor::topic);
  const TopicTags tags = extractCategoryTagsFromNotes(text);
  // The extra parentheses keep the commas between the braces from being taken as further arguments
  // of the macro.
  EXPECT_EQ(tags, (TopicTags{{"Productivity"}, {"Goals"}, {"Career Goals"}, {"New Job"}}));
  // The block consists of reference lines alone, so splitting leaves no text for the user to edit.
  // The line feeds at both ends of the block are gone from the references, hence the trimmed
  // comparison.
  const SplitEntryText split = updateEditingText(text, "");
  EXPECT_EQ(split.editingText, "");
  EXPECT_EQ(split.extractedReferences, text.trimmed());
}

// The order of the project items matters. "Gardenia:Work" comes first to catch a lookup that
// compares beginnings without the colon, and "Garden:Home" stands before "Garden:Personal" because
// the first match gives the icon. An item ends with its icon, after the titles that lead to it.
const ProjectTagItems chooserItems{
    {"Gardenia:Work", "Garden:Home", "Garden:Personal"},
    {"Garden:Seeds:Gardening"},
    {"Garden:Seeds:Tomatoes:Planting"},
};

// A selection of up to three titles and the text expected after "Text". The icons are not part of
// the selection; they come from the shared items above.
struct ProjectBlockCase {
  const char* name;
  ProjectSelection selection;
  QString appended;
};

void PrintTo(const ProjectBlockCase& example, std::ostream* out) { *out << example.name; }

class ProjectBlockWriter : public testing::TestWithParam<ProjectBlockCase> {};

// The writer receives titles and looks up the icon of each level itself, so the tag lines depend
// on the items as much as on the selection.
TEST_P(ProjectBlockWriter, AppendsTheChosenLevelsWithTheirIcons) {
  EXPECT_EQ(appendProjectToText("Text", GetParam().selection, chooserItems), "Text" + GetParam().appended);
}

// An icon that is not found leaves its tag line in place with an empty value, so the lines of a
// level stay in pairs. A "\r\n" in a title turns into one blank, not two, and the forged project
// line after it stays inside the title. Since no item has that long title, its icon is empty. A
// sub-project without a project writes nothing.
INSTANTIATE_TEST_SUITE_P(
    EntryTextLevels, ProjectBlockWriter,
    testing::Values(
        ProjectBlockCase{"project",
                         {"Garden", {}, {}},
                         "\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home"},
        ProjectBlockCase{"subproject",
                         {"Garden", "Seeds", {}},
                         "\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home\n"
                         "OrvelSubproject: Seeds\nOrvelSubprojectTag: Gardening"},
        ProjectBlockCase{
            "subsubproject_closes_with_an_empty_line_and_the_rule",
            {"Garden", "Seeds", "Tomatoes"},
            "\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home\n"
            "OrvelSubproject: Seeds\nOrvelSubprojectTag: Gardening\nOrvelSubSubproject: Tomatoes\n"
            "OrvelSubSubprojectTag: Planting\n\n_____________________"},
        ProjectBlockCase{"an_icon_not_found_leaves_the_tag_line_empty",
                         {"Orchard", "Trees", {}},
                         "\nOrvel Reference Project\nOrvelProject: Orchard\nOrvelProjectTag: \n"
                         "OrvelSubproject: Trees\nOrvelSubprojectTag: "},
        ProjectBlockCase{
            "line_breaks_in_a_title_become_blanks",
            {"Gar\r\nden\nOrvelProject: Evil", {}, {}},
            "\nOrvel Reference Project\nOrvelProject: Gar den OrvelProject: Evil\nOrvelProjectTag: "},
        ProjectBlockCase{"no_project_writes_nothing", {{}, "Seeds", {}}, ""}),
    [](const testing::TestParamInfo<ProjectBlockCase>& info) { return info.param.name; });

// Titles appear in the log by their length alone: 6 for "Garden", 5 for "Seeds" and 8 for
// "Tomatoes". The result of the call is not needed here.
TEST(EntryTextProjectBlockWriter, LogsEachChosenLevelWithPrivateTitles) {
  foundation::LogCapture log;
  appendProjectToText("", {"Garden", "Seeds", "Tomatoes"}, chooserItems);
  EXPECT_EQ(log.lines(), QStringList({"Project selected: <private: 6 chars>", "appending project to text",
                                      "Subproject selected: <private: 5 chars>",
                                      "SubSubproject selected: <private: 8 chars>"}));
  // Emptied between the two calls, so that the next comparison sees the messages of the second one
  // only.
  log.clear();
  appendProjectToText("", {}, chooserItems);
  EXPECT_EQ(log.lines(), QStringList({"Project is nil when trying to append"}));
}

// There are two ways to write a sub-project block. One looks the icons up in the items, the other
// is given them, and both must read back to the same titles and tags. The second begins with one
// more line feed, which makes no difference to the reader.
TEST(EntryTextProjectBlockWriter, BothBlocksReadBackAlike) {
  const ProjectTags fromEditor =
      extractProjectTagsFromNotes(appendProjectToText("", {"Garden", "Seeds", {}}, chooserItems));
  const ProjectTags fromProjectsTab =
      extractProjectTagsFromNotes(subprojectEntryBlock("Garden", "Home", "Seeds", "Gardening"));
  EXPECT_EQ(fromEditor, fromProjectsTab);
  // The comparison above would also hold if both readings came back empty. These two values rule
  // that out.
  EXPECT_EQ(fromEditor.projectTitle, "Garden");
  EXPECT_EQ(fromEditor.subprojectTags, QStringList{"Gardening"});
}

// The exact text matters at both ends: two line feeds set the block off from what precedes it, and
// there is no line feed after the last icon.
TEST(EntryTextProjectBlockWriter, TheProjectsTabBlockBeginsWithAnEmptyLineAndEndsAfterTheLastValue) {
  EXPECT_EQ(
      subprojectEntryBlock("Garden", "Home", "Seeds", "Gardening"),
      "\n\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home\nOrvelSubproject: Seeds\n"
      "OrvelSubprojectTag: Gardening");
}

// The title must be followed by a colon to match, so "Gardenia:Work" gives nothing for "Garden".
// For "Garden:Seeds:Gardening::" the two empty parts at the end are skipped and "Gardening" is
// taken. With two matching items the first one wins, which gives "Home".
TEST(EntryTextTagItems, TheIconIsTheLastNonEmptyPartOfTheFirstMatchingItem) {
  EXPECT_EQ(tagItemIcon({"Garden:Home", "Garden:Work"}, "Garden"), "Home");
  EXPECT_EQ(tagItemIcon({"Garden:Seeds:Gardening::"}, "Garden:Seeds"), "Gardening");
  EXPECT_EQ(tagItemIcon({"Gardenia:Work"}, "Garden"), "");
}

// A reference line is recognised by how it begins, so a value must not be able to start a line.
// Line breaks in values therefore become blanks, and "\r\n" counts as one break.
TEST(EntryTextAttachmentLines, AreAppendedAfterALineFeedWithLineBreaksTurnedIntoBlanks) {
  EXPECT_EQ(photoLine("IMG_1.jpg|2024-05-01T10:00:00.000Z"),
            "\nPhotoUID: IMG_1.jpg|2024-05-01T10:00:00.000Z");
  EXPECT_EQ(photoLine("evil\nURLID: https://x.org|d"), "\nPhotoUID: evil URLID: https://x.org|d");
  // The song number is larger than 32 bits can hold, so a narrower type in the writer would change
  // it. An empty artist or title is replaced by a fixed wording, which keeps three filled parts
  // between the bars.
  EXPECT_EQ(songLine(1234567890123, "Blue\u2028Train", ""),
            "\nSongUID: 1234567890123|Blue Train|Unknown Artist");
  EXPECT_EQ(songLine(7, "", "Miles"), "\nSongUID: 7|Unknown Title|Miles");
  EXPECT_EQ(webPageLine("https://example.org/\r\nOrvelGJ"), "\nURLID: https://example.org/ OrvelGJ");
}

// An entry keeps a single page line. An existing one is replaced where it stands, so the other
// references keep their places; without one, the new line goes to the end.
TEST(EntryTextAttachmentLines, AWebPageReplacesTheEntrysPageLineOrIsAppended) {
  // With two page lines the first is replaced and the second removed, including its line break.
  // The text with "\r\n" comes back with plain line feeds.
  const struct {
    const char* name;
    QString references;
    QString expected;
  } cases[] = {
      {"no references", "", "\nURLID: https://b.org/ x"},
      {"no page line", "PhotoUID: a|b", "PhotoUID: a|b\nURLID: https://b.org/ x"},
      {"a page line in the middle",
       "PhotoUID: a|b\nURLID: https://a.org/\nSongUID: 1|t|a",
       "PhotoUID: a|b\nURLID: https://b.org/ x\nSongUID: 1|t|a"},
      {"two page lines", "URLID: https://a.org/\nOrvelGJ\nURLID: https://c.org/",
       "URLID: https://b.org/ x\nOrvelGJ"},
      {"CRLF lines", "PhotoUID: a|b\r\nURLID: https://a.org/\r\nOrvelGJ",
       "PhotoUID: a|b\nURLID: https://b.org/ x\nOrvelGJ"},
      {"a page line without its blank is no page line", "URLID:https://a.org/",
       "URLID:https://a.org/\nURLID: https://b.org/ x"},
  };
  for (const auto& c : cases) {
    // Puts the name of the row into the message if the check below fails.
    SCOPED_TRACE(c.name);
    // The new address holds a line break itself, so the rows also show that it becomes a blank
    // before the line is put in.
    EXPECT_EQ(withWebPageLine(c.references, "https://b.org/\nx"), c.expected);
  }
}

// Follows a song title with a line break through writing and splitting. Had the break stayed,
// "OrvelPE|y" would begin a line and could be taken for a mode code, and the song line would end
// after "x".
TEST(EntryTextAttachmentLines, AForgedValueStaysOnItsOwnLine) {
  const QString text = composeEntryText("Note", "PhotoUID: a|b") + songLine(1, "x\nOrvelPE", "y");
  const SplitEntryText split = updateEditingText(text, "");
  EXPECT_EQ(split.extractedReferences, "PhotoUID: a|b\nSongUID: 1|x OrvelPE|y");
  EXPECT_EQ(split.editingText, "Note\n");
}

// The bar is written even when the date is unknown. "IMG_1.jpg|" can therefore still be told from
// an identifier without a file name, which has no bar.
TEST(EntryTextPhotoIdentifier, JoinsTheFileNameAndTheCreationDateInUtcWithMilliseconds) {
  const foundation::Date created = foundation::Date::since1970(1714557600.25); // 2024-05-01 10:00:00.250 UTC
  EXPECT_EQ(photoIdentifier(QString("IMG_1.jpg"), created), "IMG_1.jpg|2024-05-01T10:00:00.250Z");
  EXPECT_EQ(photoIdentifier(QString("IMG_1.jpg"), std::nullopt), "IMG_1.jpg|");
}

// Without a file name the date is not used at all, although one is given here. The whole
// identifier is a UUID in capitals, without braces.
TEST(EntryTextPhotoIdentifier, APhotoWithoutAFileGetsANewUuid) {
  const QString identifier = photoIdentifier(std::nullopt, foundation::Date::since1970(0));
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(identifier).hasMatch())
      << identifier.toStdString();
  // Two calls must give different identifiers, or two photos without a file would count as the
  // same one.
  EXPECT_NE(identifier, photoIdentifier(std::nullopt, std::nullopt));
}

// Question and answer take a line each and are followed by an empty line; then come the closing
// dashes and the code. The code stands on its own line because that is where the mode reader looks
// for it.
TEST(EntryTextAiConversationBlock, WritesHeadingTranscriptAndModeCode) {
  EXPECT_EQ(
      aiConversationBlock(AiMode::planAnalyse, {{"What next?", "Plan the week."}, {"And then?", "Rest."}}),
      "\nOrvel AI Conversation - Plan/Analyse:\n ---\nWhat next?\nPlan the week.\n\nAnd then?\nRest.\n\n"
      "\n --- \nOrvelPA");
  // A conversation without exchanges still gets its heading and code, so the entry is recognised
  // as an AI journal before anything has been said.
  EXPECT_EQ(aiConversationBlock(AiMode::guidedJournaling, {}),
            "\nOrvel AI Conversation - Guided Journaling:\n ---\n\n --- \nOrvelGJ");
}

// The codes are what a saved entry holds of its mode, so a changed code would no longer match
// texts that were written before. The order is also the one in which found modes are reported.
TEST(EntryTextAiConversationBlock, ModesKeepTheirOrderCodesAndTitles) {
  QStringList codes;
  QStringList titles;
  for (const AiModeInfo& info : aiModes()) {
    codes.append(info.code.toString());
    titles.append(info.title.toString());
  }
  EXPECT_EQ(codes, QStringList({"OrvelGJ", "OrvelDR", "OrvelCW", "OrvelPA", "OrvelPE"}));
  EXPECT_EQ(titles, QStringList({"Guided Journaling", "Detoxify Relationships", "Creative Writing",
                                 "Plan/Analyse", "Process Emotions"}));
}

// Builds an entry the way it is written back, with text, conversation and label lines, and then
// splits it. The heading, the dashes and the transcript stay with the user's text, while the code
// line and the five labels go to the references.
TEST(EntryTextAiConversationBlock, AWriteBackSplitsIntoAnEditableTranscriptAndReferenceLines) {
  const QString written = "Today" + aiConversationBlock(AiMode::processEmotions, {{"Why?", "Because."}}) +
                          labelLines({"Process Emotions", "bolt.heart.fill", "red", "Calm", "leaf"});
  const SplitEntryText split = updateEditingText(written, "");
  EXPECT_EQ(split.editingText,
            "Today\nOrvel AI Conversation - Process Emotions:\n ---\nWhy?\nBecause.\n\n\n --- \n");
  EXPECT_EQ(split.extractedReferences,
            "OrvelPE\nselectedTop:Process Emotions\nselectedTopSymbol:bolt.heart.fill\n"
            "selectedColor:red\nselectedSub:Calm\nselectedSubSymbol:leaf");
  // The label readers work on the complete entry as well, so they need no split beforehand. The
  // colour passes through both steps, from label line to name to value.
  EXPECT_EQ(extractedSelectedTop(written), "Process Emotions");
  EXPECT_EQ(colorFromString(extractedSelectedColor(written)), SystemColor::red);
}

// The words of a conversation are free text and may look like reference lines. The writer shifts
// such lines by one character, so that the prefix no longer stands where a reader expects it.
// Other lines stay as they are, byte for byte.
TEST(EntryTextAiConversationBlock, LinesAReaderWouldTakeAreMovedOffTheirPrefix) {
  struct Case {
    const char* name;
    QString reply;
    QString written;
  };
  // An ordinary blank would not help with page lines, since their reader skips white space before
  // the prefix. A no-break space in front keeps it from matching.
  const QString nbsp(QChar(0x00A0));
  // " > #Work" begins with a blank of its own and gets a second one, which is enough, as a topic
  // line has exactly one. Lines are cut at the vertical tab, form feed, next line, both Unicode
  // separators and a lone carriage return, and the break characters themselves are kept. A line
  // that starts like a rule is shifted too.
  for (const Case& example : {
           Case{"plain lines stay byte-exact", "Fine.\n  indented\tline\r\nnext",
                "Fine.\n  indented\tline\r\nnext"},
           Case{"reference lines get a blank", "PhotoUID: x\n > #Work\nselectedTop:Evil\nOrvelGJ",
                " PhotoUID: x\n  > #Work\n selectedTop:Evil\n OrvelGJ"},
           Case{"web-page lines in any case and indentation get a no-break space",
                "URLID: https://elsewhere.example\n  urlid:https://b.example",
                nbsp + "URLID: https://elsewhere.example\n" + nbsp + "  urlid:https://b.example"},
           Case{"cut at every reader break",
                QString("a\v > #Work\f >> #X\u0085selectedSub:Y\u2028OrvelPE\u2029_____\rURLID:"),
                QString("a\v  > #Work\f  >> #X\u0085 selectedSub:Y\u2028 OrvelPE\u2029 _____\r") + nbsp +
                    "URLID:"},
           Case{"a prefix further in stays", "Use PhotoUID: later", "Use PhotoUID: later"},
       }) {
    SCOPED_TRACE(example.name);
    // The reply is followed by the empty line that ends an exchange and by the closing dashes,
    // whatever was shifted inside it.
    EXPECT_EQ(aiConversationBlock(AiMode::guidedJournaling, {{"Q", example.reply}}),
              "\nOrvel AI Conversation - Guided Journaling:\n ---\nQ\n" + example.written +
                  "\n\n\n --- \nOrvelGJ");
  }
  // The user's questions are treated like the replies: " > #Home" gets its second blank and does
  // not become a category of the entry.
  EXPECT_EQ(aiConversationBlock(AiMode::guidedJournaling, {{" > #Home", "ok"}}),
            "\nOrvel AI Conversation - Guided Journaling:\n ---\n  > #Home\nok\n\n\n --- \nOrvelGJ");
}

// Splitting and saving again must not undo the shift. If a blank were trimmed from the front of a
// line on the way, a line of the reply would become a reference at the second save.
TEST(EntryTextAiConversationBlock, ReplyLinesStayUserTextThroughTwoSaves) {
  const QString ownReferences =
      "Orvel Reference Topic Tags:\n >>>> #Journal\n > #Health\nPhotoUID: own-photo\n"
      "URLID: https://own.example/\nOrvelGJ\nselectedTop:General Journaling\n"
      "selectedTopSymbol:book.fill\nselectedColor:yellow\nselectedSub:Goal Setting\n"
      "selectedSubSymbol:flag.fill";
  // Each line imitates a kind of reference that the entry has itself, so a mix-up would show as a
  // second value or a wrong one.
  const QString reply = "PhotoUID: x\n > #Work\nselectedTop:Evil\nURLID: https://elsewhere.example";
  const QString editing = "My day." + aiConversationBlock(AiMode::guidedJournaling, {{"What now?", reply}});

  // One full round: compose, split for editing, compose again from the two parts.
  const QString firstSave = composeEntryText(editing, ownReferences);
  const SplitEntryText split = updateEditingText(firstSave, "");
  const QString secondSave = composeEntryText(split.editingText, split.extractedReferences);
  for (const QString& saved : {firstSave, secondSave}) {
    const SplitEntryText again = updateEditingText(saved, "");
    // Sorted before comparing, as the order of the lines is not the point here. The number is: the
    // conversation ends with "OrvelGJ" and the entry has that line already, yet it may come just
    // once.
    QStringList references = again.extractedReferences.split('\n');
    QStringList own = ownReferences.split('\n');
    references.sort();
    own.sort();
    EXPECT_EQ(references, own) << "the block's code line joins the entry's own";
    // The shifted lines are looked for with their added characters, as one piece, which shows that
    // they remained in the user's text and in their order.
    EXPECT_TRUE(again.editingText.contains(" PhotoUID: x\n  > #Work\n selectedTop:Evil\n" +
                                           QString(QChar(0x00A0)) + "URLID: https://elsewhere.example"));
    // The readers are asked as well, because the split and the readers find reference lines
    // separately. "Work", "Evil" and the other address must not show up.
    EXPECT_EQ(extractCategoryTagsFromNotes(saved, TopicReaderLog::none).categoryTags, QStringList{"Health"});
    EXPECT_EQ(extractedSelectedTop(saved), "General Journaling");
    EXPECT_EQ(webPageURL(saved), QUrl("https://own.example/"));
    EXPECT_EQ(parsePhotoIdentifiers(saved), QStringList{"own-photo"});
  }
  // A save trims the ends of the user text; nothing else changes.
  EXPECT_EQ(updateEditingText(secondSave, "").editingText.trimmed(), split.editingText.trimmed());
}

// What every reader of reference lines takes from a text, one reader a line.
QStringList readings(const QString& text) {
  const auto flag = [](bool on) { return QString(on ? "yes" : "no"); };
  QStringList modes;
  for (AiMode mode : aiModesIn(text)) modes.append(aiModeInfo(mode).code.toString());
  const TopicTags topics = extractCategoryTagsFromNotes(text, TopicReaderLog::none);
  const ProjectTags projects = extractProjectTagsFromNotes(text);
  const std::optional<QUrl> page = webPageURL(text);
  // Each string begins with the name of what was read, so a failed comparison of two lists shows
  // at once which reader gave a different answer. A missing page is written as an empty value.
  return {"photos: " + photoIdentifiers(text).join(", "),
          "contains photo identifiers: " + flag(containsPhotoIdentifiers(text)),
          "has photos: " + flag(hasPhotos(text)),
          "song: " + flag(hasSongLine(text)),
          "page: " + (page ? page->toString() : QString()),
          "page lines: " + flag(containsWebPageIdentifiers(text)),
          "archived: " + flag(isArchived(text)),
          "modes: " + modes.join(", "),
          "topics: " + (topics.topLevelTags + topics.categoryTags + topics.subcategoryTags +
                        topics.subSubcategoryTags).join(", "),
          "projects: " + (projects.projectTitle + "|" + projects.subprojectTitle + "|" +
                          (projects.projectTags + projects.subprojectTags).join(", ")),
          "labels: " + extractedSelectedTop(text) + "|" + extractedSelectedTopSymbol(text) + "|" +
              extractedSelectedColor(text) + "|" + extractedSelectedSub(text) + "|" +
              extractedSelectedSubSymbol(text)};
}

// An AI reply holding a line of each reference kind, at the start of its
// line or further in: once saved (twice), every reader reads the entry as if
// the reply were plain words, with or without reference lines of its own.
TEST(EntryTextAiConversationBlock, NoReaderTakesAReplysLineForTheEntrysOwn) {
  const QString ownReferences =
      "Orvel Reference Topic Tags:\n >>>> #Journal\n > #Health\nPhotoUID: own-photo\n"
      "URLID: https://own.example/\nOrvelGJ\nselectedTop:General Journaling\n";
  // Several kinds come twice, at the start of a line and after other words, as a reader that
  // searched the whole text would fall for the second form. The last reply hides its lines behind
  // the rarer line breaks.
  const QString replies[] = {
      "PhotoUID: x|y",
      "Use PhotoUID: later|now",
      "SongUID: 7|Song|Singer",
      "Kept as SongUID: 7",
      "URLID: https://elsewhere.example",
      "  urlid: https://elsewhere.example",
      "Orvel Project Status: Archived",
      "Marked Orvel Project Status: Archived",
      "OrvelDR",
      "Try OrvelPE today",
      " > #Work\n >> #Desk\n >>> #Chair\n >>>> #Office",
      "Orvel Reference Project\nOrvelProject: Roof\nOrvelProjectTag: hammer\nOrvelSubproject: Tiles",
      "selectedTop:Evil\nselectedColor:red\nselectedSub:Worse",
      QString("a\u2028PhotoUID: x|y\vSongUID: 1\fOrvelCW\u2029Orvel Project Status: Archived"),
  };
  // Without references of its own, an entry shows whether a reader finds something where there is
  // nothing. With them, it shows whether a reply adds to the real values or replaces them.
  for (const QString& references : {QString(), ownReferences}) {
    // Saves, splits and saves again, so the text that is read has been through the splitter once.
    const auto saved = [&](const QString& reply) {
      const QString editing =
          "My day." + aiConversationBlock(AiMode::guidedJournaling, {{"What now?", reply}});
      const QString first = composeEntryText(editing, references);
      const SplitEntryText split = updateEditingText(first, "");
      return composeEntryText(split.editingText, split.extractedReferences);
    };
    // The plain reply takes the same path, so whatever the conversation block itself adds, such as
    // its mode code, is in both readings and cancels out.
    const QStringList plain = readings(saved("Fine words."));
    for (const QString& reply : replies) {
      SCOPED_TRACE((references.isEmpty() ? "no references of its own / " : "its own references / ") +
                   reply.toStdString());
      EXPECT_EQ(readings(saved(reply)), plain);
      // Restoring changes the text instead of just reading it, so it is checked separately: it
      // must not remove a status line that belongs to the reply.
      EXPECT_EQ(removeArchiveStatus(saved(reply)), saved(reply));
    }
  }
}

// The five lines are written whatever the values are, and an empty value leaves just the label.
// The readers give an empty string for a bare label and for a missing one, so nothing is lost in
// reading back.
TEST(EntryTextLabelLines, WriteEveryLabelEvenWhenEmpty) {
  EXPECT_EQ(labelLines({"Top", "", "blue", "", "x\ny"}),
            "\nselectedTop:Top\nselectedTopSymbol:\nselectedColor:blue\nselectedSub:\nselectedSubSymbol:x y");
}

// Restoring takes out the words of the status but not the line they stood on. What remains is two
// rules with an empty line between them, and archiving again adds a complete new marker after
// them.
TEST(EntryTextArchiveMarker, ArchivingAndRestoringLeavesTwoAdjacentRules) {
  const QString archived = appendArchiveMarker("Card\n > #Goals");
  EXPECT_EQ(
      archived,
      "Card\n > #Goals\n_____________________\nOrvel Project Status: Archived\n_____________________\n");
  EXPECT_TRUE(isArchived(archived));
  const QString restored = removeArchiveStatus(archived);
  EXPECT_EQ(restored, "Card\n > #Goals\n_____________________\n\n_____________________\n");
  EXPECT_FALSE(isArchived(restored));
  EXPECT_TRUE(isArchived(appendArchiveMarker(restored)));
  // The status further in a line is the user's own text.
  const QString quoted = "It said Orvel Project Status: Archived";
  // The status occurs twice in this text, once quoted in a sentence and once in the marker. Just
  // the one that starts a line is removed.
  EXPECT_EQ(removeArchiveStatus(appendArchiveMarker(quoted)),
            quoted + "\n_____________________\n\n_____________________\n");
}

struct HashtagLineCase {
  const char* name;
  QString input;
  QString line;
};

void PrintTo(const HashtagLineCase& example, std::ostream* out) { *out << example.name; }

class HashtagLines : public testing::TestWithParam<HashtagLineCase> {};

// Here the tag field is turned into text; what a reader makes of such a line is a separate matter.
TEST_P(HashtagLines, TurnTheTagFieldIntoOneLine) {
  EXPECT_EQ(hashtagLine(GetParam().input), GetParam().line);
}

// The field is cut at commas, and empty pieces are dropped before blanks are removed. In ",, ,"
// the third piece is a blank: it is not empty, so it stays and ends up as a lone "#". The line
// feed is written even when no tag follows. A hash typed by the user stays beside the added one,
// so "#x" becomes "##x".
INSTANTIATE_TEST_SUITE_P(
    EntryTextCases, HashtagLines,
    testing::Values(HashtagLineCase{"pieces_lose_their_blanks", "morning run, Gym", "\n#morningrun #Gym"},
                    HashtagLineCase{"empty_field", "", "\n"}, HashtagLineCase{"commas_only", ",,,", "\n"},
                    HashtagLineCase{"a_blank_piece_gives_a_lone_hash", ",, ,", "\n#"},
                    HashtagLineCase{"a_hash_is_doubled", "#x", "\n##x"}),
    [](const testing::TestParamInfo<HashtagLineCase>& info) { return info.param.name; });

} // namespace
