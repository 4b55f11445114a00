// The writing-prompt catalogue.
#include "topics/TopicProvider.h"

#include <QSet>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

using testing::ElementsAre;

namespace {

inline void PrintTo(const QString& string, std::ostream* out) { *out << '"' << string.toStdString() << '"'; }

TEST(TopicProvider, ListsElevenCategoriesEndingWithJournalWhichHasNoPrompts) {
  const TopicProvider& provider = TopicProvider::shared();
  EXPECT_THAT(provider.categoryOrder, ElementsAre("Goals", "Work", "Learn", "People", "Pets", "Wellness", "Plans",
                                                  "Health", "Leisure", "Photos", "Journal"));
  EXPECT_EQ(provider.categoryTopics.size(), 11);
  EXPECT_FALSE(provider.categoryTopics.contains("Journal"));
  ASSERT_TRUE(provider.categoryTopics.contains("General"));
  EXPECT_EQ(provider.categoryTopics["General"].symbol, "sun.max.fill");
  EXPECT_FALSE(provider.categoryOrder.contains("General"));
}

TEST(TopicProvider, EachCategoryHasItsSymbolAndTwentyDistinctQuestions) {
  const struct {
    const char* category;
    const char* symbol;
  } symbols[] = {{"Goals", "flag"},       {"Work", "briefcase"}, {"Learn", "book"},
                 {"People", "person.3"},  {"Pets", "pawprint"},  {"Wellness", "cross"},
                 {"Plans", "calendar"},   {"Health", "heart"},   {"Leisure", "gamecontroller"},
                 {"Photos", "photo.stack"}, {"General", "sun.max.fill"}};
  const TopicProvider& provider = TopicProvider::shared();
  QSet<QString> prompts;
  for (const auto& row : symbols) {
    const TopicPrompts entry = provider.categoryTopics.value(row.category);
    EXPECT_EQ(entry.symbol, row.symbol) << row.category;
    EXPECT_EQ(entry.prompts.size(), 20) << row.category;
    for (const QString& prompt : entry.prompts) {
      EXPECT_TRUE(prompt.endsWith(u'?')) << prompt.toStdString();
      prompts.insert(prompt);
    }
  }
  EXPECT_EQ(prompts.size(), 220);
}

TEST(TopicProvider, OnlyGeneralSeventeenHasTheTypographicApostrophe) {
  const TopicProvider& provider = TopicProvider::shared();
  EXPECT_EQ(provider.categoryTopics["General"].prompts[16],
            QString::fromUtf8("What is one lesson you\u2019ve learned recently?"));
  EXPECT_EQ(provider.categoryTopics["Goals"].prompts[9], "What is the biggest goal you've ever accomplished?");
  EXPECT_EQ(provider.categoryTopics["Goals"].prompts[0], "What are your top three goals for the next year?");
  EXPECT_EQ(provider.categoryTopics["Photos"].prompts[19], "What is your dream photography project?");
  int typographic = 0;
  for (const TopicPrompts& entry : provider.categoryTopics)
    for (const QString& prompt : entry.prompts) typographic += prompt.count(QChar(0x2019));
  EXPECT_EQ(typographic, 1);
}

TEST(TopicProvider, OrderedCategoryTopicsAreTheTenPairsFromGoalsToPhotos) {
  const TopicProvider& provider = TopicProvider::shared();
  const auto pairs = provider.orderedCategoryTopics();
  ASSERT_EQ(pairs.size(), 10);
  QStringList names;
  for (const auto& [name, prompts] : pairs) {
    names.append(name);
    EXPECT_EQ(prompts, provider.categoryTopics[name].prompts) << name.toStdString();
  }
  EXPECT_EQ(names, provider.categoryOrder.first(10));
  EXPECT_FALSE(names.contains("General"));
}

} // namespace
