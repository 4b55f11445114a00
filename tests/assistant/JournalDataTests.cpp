/*
 * Compares the journaling catalogue with a full copy of its expected content, and checks how its
 * items keep their identity. The expected table is made of literals and two shared sentences, so a
 * change to a title, symbol, color or prompt in the catalogue fails here until the table is
 * changed too. Prompts are compared as templates, with their placeholders in braces still
 * unfilled. The second test covers what the table cannot: repeated calls must give the same items,
 * while items made separately differ even with equal fields.
 */
#include "assistant/JournalItem.h"

#include <gtest/gtest.h>

namespace {

// One expected mode. Its children are pairs of title and symbol only, because a sub-mode takes its
// mode's color and has neither a prompt nor children of its own.
struct ModeCase {
  QString title;
  QString symbol;
  SystemColor color;
  std::vector<std::pair<QString, QString>> children;
  QString prompt;
};

// Used by every mode but the first. The quotation marks are part of the prompt, and the names in
// braces stay as they are. This string and the next must be defined before the table, since
// globals in one source file are initialized from top to bottom and the table copies them.
const QString greeting = "\"Welcome to Orvel's {parentName} - {childName} mode, {username}.\"";
// Has a typographic apostrophe (U+2019), unlike the plain one in the greeting. The comparison is
// exact, so the two may not be swapped.
const QString buildsOn =
    "Conduct guided journaling in 5 responses, each building on the user\u2019s replies.";

// The order counts, as the test compares by position. Symbols do not identify an item: "book.fill"
// stands for both a mode and a sub-mode, and "chart.bar.fill" for two sub-modes.
const std::vector<ModeCase> catalogue{
    {"General Journaling",
     "book.fill",
     SystemColor::yellow,
     {{"Daily Reflections", "sunrise.fill"},
      {"Personal Growth", "person.crop.circle"},
      {"Goal Setting", "flag.fill"},
      {"Life Events", "calendar"}},
     "Change your personality to be more serious, not so excited, do not describe your personality in the "
     "response, do "
     "it quietly.\nStart by greeting the user by name, referencing {username}.\n" +
         buildsOn + "\nIncorporate {childName} into your prompts. "},
    {"Process Emotions",
     "bolt.heart.fill",
     SystemColor::red,
     {{"Emotional Inventory", "face.smiling.fill"},
      {"Root Cause Analysis", "magnifyingglass"},
      {"Coping Mechanisms", "heart.circle"},
      {"Mindful Accept", "leaf.fill"}},
     "Change your personality to be calm and empathetic, do not describe your personality in the response, "
     "do it "
     "quietly.\nBegin with: " +
         greeting + "\nHelp the user process difficult emotions, offering reframes for negative thoughts. " +
         buildsOn},
    {"Detoxify Relationships",
     "staroflife.circle.fill",
     SystemColor::green,
     {{"Family and Friends", "person.2"},
      {"Partner, Spouse", "bubble.left.and.bubble.right.fill"},
      {"Work Relationships", "lock.fill"},
      {"Strangers, Other", "arrow.triangle.merge"}},
     "Use a more serious, supportive tone, do not describe your personality in the response, do it "
     "quietly.\nBegin by "
     "greeting the user by name: " +
         greeting + "\nFocus on improving or detoxifying challenging relationships. " + buildsOn},
    {"Creative Writing",
     "paintbrush.pointed.fill",
     SystemColor::orange,
     {{"Genre Type", "book.fill"},
      {"Style Choice", "character.book.closed.fill"},
      {"Story Arc", "chart.bar.fill"},
      {"Theme Focus", "lightbulb.fill"}},
     "Take on a creative, yet grounded personality, do not describe your personality in the response, do it "
     "quietly.\nStart with: " +
         greeting +
         "\nGuide the user through imaginative writing in 5 responses, each building on their input. i.e. " +
         buildsOn},
    {"Plan/Analyse",
     "bolt.badge.clock.fill",
     SystemColor::blue,
     {{"Goal Check", "list.number"},
      {"SWOT", "chart.pie.fill"},
      {"Plan Steps", "doc.text.fill"},
      {"Strategy Look", "chart.bar.fill"}},
     "Take on the role of a thoughtful business coach, do not describe your personality in the response, do "
     "it "
     "quietly.\nBegin with: " +
         greeting +
         "\nHelp the user plan, analyse, or strategize in 5 iterative steps, referencing their responses "
         "i.e. " +
         buildsOn},
};

TEST(JournalData, TheCatalogueIsFiveModesOfFourSubModesByteExact) {
  const std::vector<JournalItem>& modes = JournalData::topItems();
  // Stops the test on a different count, because the loop uses one index for both lists.
  ASSERT_EQ(modes.size(), catalogue.size());
  for (size_t i = 0; i < modes.size(); ++i) {
    SCOPED_TRACE(catalogue[i].title.toStdString());
    EXPECT_EQ(modes[i].title, catalogue[i].title);
    EXPECT_EQ(modes[i].symbol, catalogue[i].symbol);
    EXPECT_EQ(modes[i].color, catalogue[i].color);
    EXPECT_EQ(modes[i].prompt, catalogue[i].prompt);
    // Both assertions protect the inner loop, which dereferences the optional and reads four
    // elements.
    ASSERT_TRUE(modes[i].children.has_value());
    ASSERT_EQ(modes[i].children->size(), 4u);
    for (size_t j = 0; j < 4; ++j) {
      const JournalItem& sub = (*modes[i].children)[j];
      EXPECT_EQ(sub.title, catalogue[i].children[j].first);
      EXPECT_EQ(sub.symbol, catalogue[i].children[j].second);
      EXPECT_EQ(sub.color, catalogue[i].color);
      EXPECT_EQ(sub.children, std::nullopt);
      // The prompt belongs to the mode; a sub-mode reaches it only by its title, through
      // {childName}.
      EXPECT_EQ(sub.prompt, std::nullopt);
    }
  }
  EXPECT_EQ(colorName(modes[0].color), "yellow");
  EXPECT_EQ(colorName(modes[4].color), "blue");
}

TEST(JournalData, ItemsKeepTheirIdentitiesForTheRun) {
  // Would fail if each call built its items anew, since every new item gets an id of its own.
  EXPECT_EQ(JournalData::topItems()[0].id, JournalData::topItems()[0].id);
  // Equality takes the id into account, as the last part of this test shows. So the catalogue must
  // hold the very items these functions return, not others with the same fields.
  EXPECT_EQ(JournalData::topItems()[0].children, JournalData::generalJournalingChildren());
  EXPECT_EQ(JournalData::topItems()[1].children, JournalData::processEmotionsChildren());
  EXPECT_EQ(JournalData::topItems()[2].children, JournalData::detoxifyRelationshipsChildren());
  EXPECT_EQ(JournalData::topItems()[3].children, JournalData::creativeWritingChildren());
  EXPECT_EQ(JournalData::topItems()[4].children, JournalData::planAnalyseChildren());
  // Made separately, the same fields are another item.
  const JournalItem a("Mode", "book.fill", std::nullopt, SystemColor::red, std::nullopt);
  const JournalItem b("Mode", "book.fill", std::nullopt, SystemColor::red, std::nullopt);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.id.size(), 36);
}

} // namespace
