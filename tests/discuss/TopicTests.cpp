#include "DiscussFixture.h"

#include <QImage>

namespace {

const QString workPrompt = "Summarize the following journal entries for the topic 'Work' between December 11, 2026 "
                           "and December 18, 2026:";

TEST_F(DiscussTest, ThePeriodKeepsItsStartAndLaterEntriesNewestFirstInAStableOrder) {
  const foundation::Date start = december(11);
  setEntries({entryAt(start, "at the start", "start"), entryAt(start.addingTimeInterval(-1), "a second early", "early"),
              entryAt(december(15), "first of two", "twin-1"), entryAt(december(19), "tomorrow", "tomorrow"),
              entryAt(december(15), "second of two", "twin-2")});
  auto host = mount();
  chooseJournals(*host);
  QStringList ids;
  for (const DiaryEntry& entry : *screen(*host).entries) ids.append(entry.id);
  EXPECT_EQ(ids, (QStringList{"tomorrow", "twin-1", "twin-2", "start"}));
}

TEST_F(DiscussTest, RowsShowTheTopicsThatHaveEntriesAndAllTopicsAlways) {
  setEntries({entryAt(december(17), "Balance" + QStringLiteral("\nOrvel Reference Topic Tags:   \n >>>> #Life"
                                                               "\n >> #Work-Life Balance")),
              entryAt(december(16), "Health" + topicBlock("Health")),
              entryAt(december(1), "Old goals" + topicBlock("Goals"))});
  auto host = mount();
  chooseJournals(*host);
  EXPECT_NE(host->text("Health"), nullptr);
  EXPECT_NE(host->text("Discuss All Topics"), nullptr);
  EXPECT_EQ(host->text("Work"), nullptr) << "Work-Life Balance is not Work";
  EXPECT_EQ(host->text("Goals"), nullptr) << "older than the week";

  ASSERT_TRUE(host->pick(host->role("picker"), "From Past Month"));
  EXPECT_NE(host->text("Goals"), nullptr);
  ASSERT_TRUE(host->pick(host->role("picker"), "From Past Week"));
  EXPECT_EQ(host->text("Goals"), nullptr);

  setEntries({});
  host->tap(host->symbol("chevron.left"));
  chooseJournals(*host);
  EXPECT_EQ(host->text("Health"), nullptr);
  EXPECT_NE(host->text("Discuss All Topics"), nullptr);
}

TEST_F(DiscussTest, ATopicIsSentAfterConsentNewestFirstAndItsReplyShowsInTheChat) {
  setEntries({entryAt(december(12), "B" + topicBlock("Work")), entryAt(december(17), "A" + topicBlock("Work")),
              entryAt(december(16), "Balance\n >> #Work-Life Balance")});
  auto host = mount();
  chooseJournals(*host);
  ASSERT_TRUE(host->tap("Work"));
  EXPECT_NE(host->text("Privacy Policy"), nullptr);
  clock.runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(services.chatRequests().isEmpty()) << "a first tap only asks";

  consent(*host);
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  EXPECT_EQ(services.lastUserMessage(0), workPrompt + "\n\nA" + topicBlock("Work") + "\n\nB" + topicBlock("Work") +
                                             ": No log selected");
  EXPECT_EQ(session->chatHistory->front().question, "Orvel Discuss activated...");
  EXPECT_NE(host->text("Orvel Discuss Activated"), nullptr);
  EXPECT_NE(host->text("Your week was about work."), nullptr);
  EXPECT_TRUE(*screen(*host).isChatOpen);
  EXPECT_FALSE(*screen(*host).isAssistantMenuExpanded);
  EXPECT_TRUE(*screen(*host).selectIsMade);

  const QImage shot = host->render(2);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(ORVEL_DISCUSS_SCREENSHOT_DIR "/discuss-screen.png"));
}

TEST_F(DiscussTest, CancelSendsNothingAndAConsentGivenOnceHoldsForLaterTaps) {
  setEntries({entryAt(december(17), "Work day" + topicBlock("Work")),
              entryAt(december(16), "Run" + topicBlock("Health"))});
  auto host = mount();
  chooseJournals(*host);
  ASSERT_TRUE(host->tap("Work"));
  ASSERT_TRUE(host->tap("Cancel"));
  clock.runUntil([] { return false; }, 0.2);
  host->settle();
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_TRUE(services.chatRequests().isEmpty());
  EXPECT_FALSE(*screen(*host).isChatOpen);

  ASSERT_TRUE(host->tap("Discuss All Topics"));
  consent(*host);
  waitFor(*host, [&] { return services.chatRequests().size() == 1; });
  EXPECT_TRUE(services.lastUserMessage(0).startsWith(
      "Summarize the following journal entries tagged with 'Orvel Reference Topic Tags' between December 11, 2026 "
      "and December 18, 2026:\n\nWork day"));
  EXPECT_FALSE(*screen(*host).selectIsMade) << "all topics leave no chosen topic";

  screen(*host).openOnlyOneSection(1);
  host->settle();
  ASSERT_TRUE(host->tap("Health"));
  EXPECT_TRUE(host->presentations().empty()) << "no second question";
  waitFor(*host, [&] { return services.chatRequests().size() == 2; });
  EXPECT_TRUE(services.lastUserMessage(1).startsWith(
      "Summarize the following journal entries for the topic 'Health' between December 11, 2026"));
}

TEST_F(DiscussTest, NothingIsSentWithoutAMatchButTheChatOpens) {
  setEntries({entryAt(december(17), "Heading only\nOrvel Reference Topic Tags:   ")});
  auto host = mount();
  chooseJournals(*host);
  screen(*host).dontAskAgain.set(true);
  screen(*host).chooseTopic({InteractiveViews::PendingChoice::Kind::topic, "Work"});
  host->settle();
  EXPECT_TRUE(*screen(*host).isChatOpen);
  clock.runUntil([] { return false; }, 0.2);
  EXPECT_TRUE(services.chatRequests().isEmpty());

  screen(*host).chooseTopic({InteractiveViews::PendingChoice::Kind::allTopics, "All"});
  waitFor(*host, [&] { return services.chatRequests().size() == 1; }) ;
  EXPECT_TRUE(services.lastUserMessage(0).endsWith(":\n\nHeading only\nOrvel Reference Topic Tags:   : No log selected"))
      << "a heading without topic lines counts for all topics";
}

} // namespace
