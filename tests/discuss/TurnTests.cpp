#include "DiscussFixture.h"

#include "foundation/Log.h"
#include "uikit/UIPasteboard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

namespace {

class TurnTest : public DiscussTest {
protected:
  std::unique_ptr<ui::TestHost> mountChat(ui::Idiom idiom = ui::Idiom::mac) {
    auto host = mount(idiom);
    screen(*host).openOnlyOneSection(2);
    host->settle();
    return host;
  }
  void typeQuestion(ui::TestHost& host, const QString& text) {
    ASSERT_TRUE(host.type(host.role("textEditor"), text));
  }
};

TEST_F(TurnTest, ATypedQuestionIsRecordedAsSentAndADuplicateReplyIsKept) {
  auto host = mountChat();
  typeQuestion(*host, "How was my week?");
  ASSERT_TRUE(host->tap("Ask Orvel"));
  EXPECT_EQ(host->text("Ask Orvel"), nullptr) << "waiting";
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  EXPECT_EQ(services.lastUserMessage(0), "How was my week?");
  EXPECT_EQ(*model->newQuestion, "");
  EXPECT_NE(host->text("How was my week?"), nullptr);

  typeQuestion(*host, "And again?");
  host->tap("Ask Orvel");
  waitFor(*host, [&] { return session->chatHistory->size() == 2; });
  EXPECT_EQ(session->chatHistory->back().question, "And again?");
  EXPECT_EQ(session->chatHistory->back().response, "Your week was about work.") << "the same reply is kept";
}

TEST_F(TurnTest, AQuestionEditedWhileWaitingStaysInTheEditor) {
  auto host = mountChat();
  typeQuestion(*host, "First");
  host->tap("Ask Orvel");
  model->newQuestion = "First, and more"; // typed before the reply came
  host->settle();
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  EXPECT_EQ(session->chatHistory->front().question, "First") << "the question sent";
  EXPECT_EQ(*model->newQuestion, "First, and more");
}

TEST_F(TurnTest, AFailedTurnAndAReplyThatIsNotChatJsonAlertWithTheResponseText) {
  const struct {
    QByteArray body;
    int status;
    const char* shown;
  } cases[] = {{R"({"error":{"message":"down"}})", 500, "OpenAI API request failed: "},
               {"<html>not json</html>", 200, "OpenAI API request failed: "}};
  for (const auto& reply : cases) {
    SCOPED_TRACE(reply.body.toStdString());
    services.answerChat(reply.body, reply.status);
    auto host = mountChat();
    typeQuestion(*host, "Are you there?");
    host->tap("Ask Orvel");
    waitFor(*host, [&] { return alertShown(*host, "Orvel AI did not answer"); });
    const ui::Node* message = host->textContaining(reply.shown);
    ASSERT_NE(message, nullptr) << "the alert shows the response text";
    const QString shown = message->primitive().label();
    EXPECT_TRUE(shown.startsWith(reply.shown)) << shown.toStdString();
    EXPECT_GT(shown.size(), qsizetype(strlen(reply.shown))) << "the error's description follows";
    EXPECT_TRUE(session->chatHistory->empty());
    EXPECT_EQ(*model->newQuestion, "Are you there?");
    host->tap("OK");
    EXPECT_NE(host->text("Ask Orvel"), nullptr) << "no longer waiting";
    model->newQuestion = QString();
  }
}

TEST_F(TurnTest, ARefusalShowsTheLimitAlertAlsoWithoutARecordAndItsOkEndsTheWaiting) {
  for (const bool withRecord : {true, false}) {
    SCOPED_TRACE(withRecord);
    if (withRecord) {
      TokenManager::shared()->tokenBalance = 50; // below the 100-token advance
    } else {
      TokenManager::shared()->setUserID("signed-in-but-not-loaded");
      TokenManager::shared()->tokenBalance = 500; // a balance with no record behind it
    }
    auto host = mountChat();
    typeQuestion(*host, "Hello?");
    host->tap("Ask Orvel");
    waitFor(*host, [&] { return alertShown(*host, "Token Limit Reached"); });
    EXPECT_NE(host->text("You have reached your monthly limit for Orvel Discuss."), nullptr);
    EXPECT_TRUE(services.chat.requests().isEmpty());
    host->tap("OK");
    EXPECT_FALSE(TokenManager::shared()->showAlert.get());
    EXPECT_NE(host->text("Ask Orvel"), nullptr);
    EXPECT_EQ(*model->newQuestion, "Hello?");
    model->newQuestion = QString();
  }
}

TEST_F(TurnTest, ATrailingLineFeedSendsWithoutItAndAnInnerOneStays) {
  auto host = mountChat();
  foundation::LogCapture log;
  model->newQuestion = "\n";
  host->settle();
  EXPECT_TRUE(log.contains("New question is empty, returning."));
  EXPECT_EQ(*model->newQuestion, "");

  model->newQuestion = "Line one\nline two";
  host->settle();
  EXPECT_NE(host->text("Ask Orvel"), nullptr) << "an inner line feed sends nothing";
  model->newQuestion = "Line one\nline two\n\n";
  host->settle();
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  EXPECT_EQ(services.lastUserMessage(0), "Line one\nline two");
  EXPECT_EQ(services.chatRequests().size(), 1);
  EXPECT_TRUE(log.contains("Failed to get response from API.") == false);
}

TEST_F(TurnTest, TheCopyButtonPutsThatRowsReplyOnTheClipboard) {
  auto host = mountChat();
  const foundation::Date now = foundation::Date::now();
  session->chatHistory = std::vector<ChatInteraction>{{"One?", "First reply", now, {}},
                                                      {"Two?", "Second reply", now.addingTimeInterval(1), {}}};
  host->settle();
  const auto copies = host->all([](const ui::Node& node) { return node.primitive().label() == "doc.on.clipboard"; });
  ASSERT_EQ(copies.size(), 2u);
  ASSERT_TRUE(host->tap(copies[1]));
  EXPECT_EQ(uikit::UIPasteboard::general().string(), "Second reply");
}

TEST_F(TurnTest, TheNamePopoverAsksForAMissingNameAndStaysOpenWhenItCannotBeSaved) {
  UserSettings profile = SettingsManager::shared()->load();
  profile.username.clear();
  SettingsManager::shared()->save(profile);
  auto host = mountChat();
  ASSERT_NE(host->text("Enter Username"), nullptr);
  host->tap("Save");
  EXPECT_NE(host->text("Enter Username"), nullptr) << "an empty name is not saved";

  const QString documents = QFileInfo(SettingsManager::shared()->fileURL).path();
  ASSERT_TRUE(QDir(documents).removeRecursively());
  QFile blocker(documents);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ASSERT_TRUE(host->type(host->role("textField", "Username"), "Ada"));
  host->tap("Save");
  EXPECT_NE(host->text("Your name could not be saved. Please try again."), nullptr);

  ASSERT_TRUE(blocker.remove());
  host->tap("Save");
  EXPECT_EQ(host->text("Enter Username"), nullptr);
  EXPECT_EQ(SettingsManager::shared()->load().username, "Ada");
  EXPECT_EQ(*screen(*host).username, "Ada");
}

TEST_F(TurnTest, PromptAndDigestTurnsAppendEvenARepeatedReplyAndNeverShowThePrompt) {
  auto host = mountChat();
  screen(*host).sendThingsMessage("Tell me a joke.");
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  screen(*host).sendMessage("Look at my day", std::nullopt, Period::log, std::nullopt);
  waitFor(*host, [&] { return session->chatHistory->size() == 2; });
  EXPECT_EQ(services.lastUserMessage(0), "Tell me a joke.");
  EXPECT_EQ(services.lastUserMessage(1), "Look at my day: No log selected");
  EXPECT_EQ(session->chatHistory->front().question, "Tell me a joke.");
  EXPECT_EQ(session->chatHistory->back().question, "Orvel Discuss activated...");
  EXPECT_EQ(host->text("Look at my day: No log selected"), nullptr);

  setEntries({entryAt(december(18, 9), "Morning run"), entryAt(december(10), "Too old")});
  screen(*host).sendMessage("Week", std::nullopt, Period::quarter, std::nullopt);
  waitFor(*host, [&] { return session->chatHistory->size() == 3; });
  EXPECT_EQ(services.lastUserMessage(2), "Week: Morning run") << "a quarter sends the week's digest";
  screen(*host).sendThingsMessage("");
  EXPECT_NE(host->text("Ask Orvel"), nullptr) << "an empty prompt sends nothing";
}

TEST_F(TurnTest, HandleNewQuestionRecordsTheQuestionWithoutLookingForARepeat) {
  auto host = mountChat();
  foundation::LogCapture log;
  screen(*host).handleNewQuestion();
  EXPECT_TRUE(log.contains("New question is empty, returning."));
  for (int turn = 1; turn <= 2; ++turn) {
    model->newQuestion = "Again?";
    host->settle();
    screen(*host).handleNewQuestion();
    waitFor(*host, [&] { return session->chatHistory->size() == size_t(turn); });
    EXPECT_EQ(*model->newQuestion, "");
  }
  EXPECT_EQ(session->chatHistory->back().question, "Again?");
  EXPECT_TRUE(log.contains("Chat history after appending: 2"));
}

TEST_F(TurnTest, TheActivationBadgeStandsForAnyQuestionHoldingTheMarker) {
  auto host = mountChat();
  session->chatHistory =
      std::vector<ChatInteraction>{{"Say Orvel Discuss activated... now", "Reply", foundation::Date::now(), {}}};
  host->settle();
  EXPECT_NE(host->text("Orvel Discuss Activated"), nullptr);
  EXPECT_NE(host->symbol("sparkles"), nullptr);
  EXPECT_EQ(host->text("Say Orvel Discuss activated... now"), nullptr);
}

TEST_F(TurnTest, AReplyWrittenIntoTheEntryCannotPassForAReferenceLine) {
  model->entry = entryAt(december(18), "My day.");
  auto host = mountChat();
  services.answerChat(chatReply({"Keep going.\nOrvelProject: Fake"}));
  screen(*host).sendThingsMessage("Motivate me");
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  screen(*host).appendResponseToSelectedEntry();
  EXPECT_EQ(model->entry->value().text, "My day.\nKeep going.\n OrvelProject: Fake");
  EXPECT_EQ(*screen(*host).lastApiResponse, std::nullopt);
}

TEST_F(TurnTest, TheKeyboardBarShowsCloseOnPhoneAndPadAboveTheFocusedEditor) {
  for (const ui::Idiom idiom : {ui::Idiom::mac, ui::Idiom::pad, ui::Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    auto host = mountChat(idiom);
    screen(*host).isKeyboardFocused.set(true);
    host->settle();
    if (idiom == ui::Idiom::mac) {
      EXPECT_EQ(host->text("Close"), nullptr);
      continue;
    }
    if (idiom == ui::Idiom::phone) {
      screen(*host).isPresentingSheetiPhone.set(true);
      host->settle();
      EXPECT_EQ(host->presentations().size(), 1u) << "the phone's editor sheet";
    }
    ASSERT_NE(host->text("Close"), nullptr);
    // For a person to look at: the bar above the editor, on the phone in its sheet.
    EXPECT_TRUE(host->render(2).save(QStringLiteral(ORVEL_DISCUSS_SCREENSHOT_DIR "/discuss-keyboard-bar-%1.png")
                                         .arg(idiom == ui::Idiom::pad ? "pad" : "phone")));
    host->tap("Close");
    EXPECT_FALSE(*screen(*host).isKeyboardFocused);
    EXPECT_FALSE(*screen(*host).isPresentingSheetiPhone);
    EXPECT_TRUE(host->presentations().empty());
  }
}

} // namespace

// The right column of a 1280 × 800 window: each question and its reply come
// into sight as they arrive (also two turns of one timestamp), and the wheel
// or the keys over the chat bring back the first.
TEST_F(TurnTest, EachNewTurnComesIntoSightAndTheWheelAndTheKeysReachTheFirstAgain) {
  for (const ui::Idiom idiom : {ui::Idiom::mac, ui::Idiom::pad, ui::Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    session->chatHistory = std::vector<ChatInteraction>{};
    auto host = mount(idiom, {280, 640});
    screen(*host).openOnlyOneSection(2);
    host->settle();
    const QStringList questions{"How was my week?", "And the week before?", "What did I eat?", "Sleep?"};
    for (int turn = 0; turn < questions.size(); ++turn) {
      services.answerChat(chatReply({QStringLiteral("Reply number %1, a few lines long so that the turns soon fill "
                                                    "the chat card and push the older ones out of sight.")
                                         .arg(turn + 1)}));
      if (turn == 2) clock.advance(60); // the first two turns share their timestamp
      model->newQuestion = questions[turn];
      host->settle();
      ASSERT_TRUE(host->tap("Ask Orvel"));
      waitFor(*host, [&] { return session->chatHistory->size() == size_t(turn + 1); });
      EXPECT_NE(host->text(questions[turn]), nullptr) << "turn " << turn + 1;
      EXPECT_NE(host->textContaining(QStringLiteral("Reply number %1").arg(turn + 1)), nullptr) << "turn " << turn + 1;
    }
    EXPECT_EQ(host->text(questions[0]), nullptr) << "the first turn is out of sight";
    ui::Node* chat = host->textContaining("Reply number 4");
    while (chat && chat->primitive().role() != QLatin1String("scrollView")) chat = chat->parent();
    ASSERT_NE(chat, nullptr);
    for (int step = 0; step < 40 && !host->text(questions[0]); ++step) host->scroll(chat, -120);
    EXPECT_NE(host->text(questions[0]), nullptr) << "the wheel brings the first turn back";

    // And the keys, with the pointer over the chat.
    host->hover(chat);
    host->pressKey(Qt::Key_End);
    EXPECT_EQ(host->text(questions[0]), nullptr) << "End";
    EXPECT_NE(host->textContaining("Reply number 4"), nullptr) << "End";
    for (int step = 0; step < 20 && !host->text(questions[0]); ++step) host->pressKey(Qt::Key_PageUp);
    EXPECT_NE(host->text(questions[0]), nullptr) << "Page Up brings the first turn back";
    host->pressKey(Qt::Key_End);
    host->pressKey(Qt::Key_Home);
    EXPECT_NE(host->text(questions[0]), nullptr) << "Home";
  }
}
