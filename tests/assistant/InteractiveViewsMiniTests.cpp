/*
 * Drives the compact chat view through a hosted window, with local services answering the chat and
 * a manual clock that moves time only when a test asks. The fixture stores a user name, loads an
 * allowance of 5000 and sets a default reply; a test then mounts the view, acts by tapping, typing
 * or writing to the shared model, and waits for the turn to end. Results are read from four
 * places: what the host shows, the model and session the view writes to, the requests the services
 * received, and the token balance. The last conversation test also reads the balance straight from
 * the database file.
 */
#include "assistant/InteractiveViewsMini.h"

#include "AllowanceFixture.h"
#include "LocalServices.h"

#include "store/SettingsManager.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "ui/TestHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

using ui::Surface;

// What the text editor keeps for the chat.
struct EditorModel : ui::ObservableObject {
  ui::Published<QString> editingText{QString("My day.")};
  ui::Published<QString> newQuestion{};
  ui::Published<bool> isAiOn{true};
  // Starts away from 300, so the height set on leaving the chat shows up as a change.
  ui::Published<double> textEditorHeight{520};
  ui::Published<std::optional<JournalItem>> selectedTop{std::nullopt};
  ui::Published<std::optional<JournalItem>> selectedSub{std::nullopt};
  ui::Published<bool> modeChosen{false};
  // Turning this off and on again takes the chat out of the view tree and puts it back, which
  // counts as a new appearance.
  ui::Published<bool> shown{true};
};

// Plays the parent view: it owns no state and hands the chat bindings into the model, so whatever
// the chat writes can be read from the model by the test, and whatever the test writes reaches the
// chat.
struct EditorStandIn {
  std::shared_ptr<EditorModel> model;
  std::shared_ptr<InteractiveSessionData> session;
  ui::Element body() const {
    ui::ObservedObject<EditorModel> m(model);
    return ui::If(
        *model->shown,
        InteractiveViewsMini{session, m.binding(&EditorModel::editingText),
                             m.binding(&EditorModel::newQuestion), "Default", m.binding(&EditorModel::isAiOn),
                             m.binding(&EditorModel::textEditorHeight), m.binding(&EditorModel::selectedTop),
                             m.binding(&EditorModel::selectedSub), m.binding(&EditorModel::modeChosen)},
        ui::Text("hidden"));
  }
};

class CompactChatTest : public testing::Test {
protected:
  // The name has to be stored before a test mounts the view, because an appearance without one
  // opens the name popover. Loading first and changing one field keeps the other settings as they
  // were.
  void SetUp() override {
    UserSettings profile = SettingsManager::shared()->load();
    profile.username = "Mara";
    SettingsManager::shared()->save(profile);
    loadAllowance(clock, currentTestName(), 5000);
    services.answerChat(chatReply({"Hello Mara, what is your goal?"}));
  }

  // The hosted view shares the fixture's model and session through their pointers, so tests can go
  // on changing both after mounting. Settling lets the work done on appearance finish before the
  // first check.
  std::unique_ptr<ui::TestHost> mount() {
    auto host =
        std::make_unique<ui::TestHost>(EditorStandIn{model, session}, ui::TestHost::Options{{700, 900}});
    host->settle();
    return host;
  }
  // Lets a chat turn run to its end: the allowance, the service, the append.
  void waitFor(ui::TestHost& host, const std::function<bool()>& done) {
    // A fatal assertion leaves only this helper, not the calling test, so after a timeout the host
    // is not settled and the test's own checks still run.
    ASSERT_TRUE(clock.runUntil(done));
    host.settle();
  }
  // Asks for both an alert among the presented surfaces and the title in the host, so the same
  // words in a popover or in the chat alone do not count.
  bool alertShown(ui::TestHost& host, const QString& title) {
    for (Surface* surface : host.presentations())
      if (surface->kind() == Surface::Kind::alert && host.text(title)) return true;
    return false;
  }

  // Members are built in this order and destroyed in reverse, so the manual clock is there before
  // the services start and until they are gone.
  foundation::ManualClock clock;
  LocalServices services;
  std::shared_ptr<EditorModel> model = std::make_shared<EditorModel>();
  std::shared_ptr<InteractiveSessionData> session = std::make_shared<InteractiveSessionData>();
};

TEST_F(CompactChatTest, AGuidedConversationIsWrittenBackByteExact) {
  auto host = mount();
  ASSERT_TRUE(host->tap("General Journaling"));
  ASSERT_NE(host->text("Select to begin AI Journaling."), nullptr);
  ASSERT_TRUE(host->tap("Goal Setting"));
  // The history grows when the reply is appended, so its size marks the end of a turn; the tap
  // itself returns earlier.
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  // The mode's prompt with its placeholders filled in: the stored name for {username} and the
  // chosen sub-mode for {childName}. The space at the end belongs to the text.
  EXPECT_EQ(
      services.lastUserMessage(0),
      "Change your personality to be more serious, not so excited, do not describe your personality in the "
      "response, do it quietly.\nStart by greeting the user by name, referencing Mara.\nConduct guided "
      "journaling in 5 responses, each building on the user\u2019s replies.\nIncorporate Goal Setting into "
      "your "
      "prompts. ");
  EXPECT_TRUE(*model->modeChosen);
  EXPECT_EQ(host->text("Welcome to Orvel's AI Journal."), nullptr) << "the greeting shows only its reply";
  EXPECT_NE(host->text("Hello Mara, what is your goal?"), nullptr);

  // Takes over from the reply set in SetUp for the second turn. Its inner line feed must survive
  // into the text written back below.
  services.answerChat(chatReply({"Run five kilometres.\nThen rest."}));
  ASSERT_TRUE(host->type(host->role("textEditor"), "What next?"));
  ASSERT_TRUE(host->tap(host->symbol("chevron.forward")));
  waitFor(*host, [&] { return session->chatHistory->size() == 2; });
  EXPECT_EQ(services.lastUserMessage(1), "What next?");
  EXPECT_EQ(*model->newQuestion, "");
  EXPECT_NE(host->text("Mara"), nullptr) << "the user tag";
  // For a person to look at: the greeting and one turn.
  const QImage shot = host->render(2);
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(ORVEL_ASSISTANT_SCREENSHOT_DIR "/compact-chat.png"));

  ASSERT_TRUE(host->tap("Exit and Add to Orvel"));
  // The old text stays in front and the conversation is appended. The hidden welcome line is
  // written out here although the chat never showed it. The opening rule is " ---" and the closing
  // one " --- " with a space after it, and the lines below it record the mode, symbols and color.
  EXPECT_EQ(*model->editingText, "My day.\n"
                                 "Orvel AI Conversation - Guided Journaling:\n"
                                 " ---\n"
                                 "Welcome to Orvel's AI Journal.\n"
                                 "Hello Mara, what is your goal?\n"
                                 "\n"
                                 "What next?\n"
                                 "Run five kilometres.\nThen rest.\n"
                                 "\n"
                                 "\n"
                                 " --- \n"
                                 "OrvelGJ\n"
                                 "selectedTop:General Journaling\n"
                                 "selectedTopSymbol:book.fill\n"
                                 "selectedColor:yellow\n"
                                 "selectedSub:Goal Setting\n"
                                 "selectedSubSymbol:flag.fill");
  // Leaving resets the shared state as well as writing the text: the chat is switched off, the
  // mode is cleared, the history is emptied and the editor height goes from 520 to 300.
  EXPECT_FALSE(*model->isAiOn);
  EXPECT_FALSE(*model->modeChosen);
  EXPECT_EQ(*model->selectedTop, std::nullopt);
  EXPECT_TRUE(session->chatHistory->empty());
  EXPECT_EQ(*model->textEditorHeight, 300);
  // Each turn takes an advance of 100, and these replies carry no usage to charge on top: 5000 - 2
  // * 100 = 4800.
  EXPECT_EQ(TokenManager::shared()->tokenBalance.get(), 4800) << "two advances, no usage reported";
}

TEST_F(CompactChatTest, BackReturnsToTheModesAndATrailingLineFeedSends) {
  auto host = mount();
  host->tap("Plan/Analyse");
  ASSERT_TRUE(host->tap("Back"));
  EXPECT_NE(host->text("Select AI Journaling mode"), nullptr);
  EXPECT_FALSE(*model->modeChosen);

  // Nothing taps the send button here; the line feed at the end is what sends. It is cut off the
  // question, while the one between the two lines stays.
  model->newQuestion = "Line one\nline two\n"; // pasted
  host->settle();
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  EXPECT_EQ(services.lastUserMessage(0), "Line one\nline two");
  EXPECT_EQ(session->chatHistory->front().question, "Line one\nline two");
  EXPECT_EQ(*model->newQuestion, "");
}

TEST_F(CompactChatTest, EachAppearanceStartsAFreshConversationAndAsksForAMissingName) {
  UserSettings profile = SettingsManager::shared()->load();
  profile.username.clear();
  SettingsManager::shared()->save(profile);
  // Leftovers of an earlier conversation in the history, the question and the mode. All three must
  // be gone once the view has appeared.
  session->chatHistory = std::vector<ChatInteraction>{{"Old?", "Old.", foundation::Date::now(), {}}};
  model->newQuestion = "typed";
  model->selectedTop = JournalData::topItems()[1];
  auto host = mount();
  EXPECT_TRUE(session->chatHistory->empty());
  EXPECT_EQ(*model->newQuestion, "");
  EXPECT_EQ(*model->selectedTop, std::nullopt);
  ASSERT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Enter Username"), nullptr);

  host->tap("Save");
  EXPECT_EQ(host->presentations().size(), 1u) << "an empty name is not saved";
  ASSERT_TRUE(host->type(host->role("textField", "Username"), "Ada"));
  host->tap("Save");
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(SettingsManager::shared()->load().username, "Ada");

  // The second appearance reads the settings again and finds the name saved through the popover,
  // so it does not ask.
  model->shown = false;
  host->settle();
  model->shown = true;
  host->settle();
  EXPECT_TRUE(host->presentations().empty()) << "the stored name is taken";
}

TEST_F(CompactChatTest, AFailedTurnAlertsAndKeepsTheQuestion) {
  // Replaces the default reply with an HTTP 500, set before mounting so that the first turn
  // already meets it.
  services.answerChat(R"({"error":{"message":"down"}})", 500);
  auto host = mount();
  model->newQuestion = "Are you there?";
  host->settle();
  host->tap(host->symbol("chevron.forward"));
  waitFor(*host, [&] { return !host->presentations().empty(); });
  EXPECT_TRUE(alertShown(*host, "Orvel AI did not answer"));
  EXPECT_NE(host->textContaining("OpenAI API request failed: "), nullptr);
  EXPECT_TRUE(session->chatHistory->empty());
  // The question is cleared only by a turn that succeeds, so after a failure the user can send it
  // again without retyping.
  EXPECT_EQ(*model->newQuestion, "Are you there?");
  host->tap("OK");
  EXPECT_NE(host->symbol("chevron.forward"), nullptr) << "no longer waiting";
}

TEST_F(CompactChatTest, ARefusedTurnShowsTheAllowanceAlertAlsoWithoutARecord) {
  // The balance of 500 would cover the advance of 100, so the refusal can only come from the
  // missing record and not from too few tokens.
  TokenManager::shared()->setUserID("signed-in-but-not-loaded");
  TokenManager::shared()->tokenBalance = 500; // a balance with no record behind it
  auto host = mount();
  model->newQuestion = "Hello?";
  host->settle();
  host->tap(host->symbol("chevron.forward"));
  waitFor(*host, [&] { return TokenManager::shared()->showAlert.get(); });
  EXPECT_TRUE(alertShown(*host, "Sign-In/Token Limit Reached"));
  // The allowance is asked before the service, so a refused turn sends no request.
  EXPECT_TRUE(services.chat.requests().isEmpty());
  host->tap("OK");
  EXPECT_FALSE(TokenManager::shared()->showAlert.get());
  EXPECT_NE(host->symbol("chevron.forward"), nullptr);
  EXPECT_EQ(*model->newQuestion, "Hello?");
}

TEST_F(CompactChatTest, AReplyAfterTheWriteBackIsDropped) {
  // The service takes the request but gives no answer, which leaves the turn open while the
  // conversation is ended under it.
  services.chat.hang(chatPath);
  auto host = mount();
  model->newQuestion = "Slow?";
  host->settle();
  host->tap(host->symbol("chevron.forward"));
  // The request has to be on its way before the exit, otherwise no turn would be open when the
  // conversation ends.
  ASSERT_TRUE(clock.runUntil([&] { return !services.chat.requests().isEmpty(); }));
  host->tap("Exit and Add to Orvel");
  // Capturing starts after the exit and before the timeout, so the awaited message comes from the
  // late outcome. That outcome may neither raise an alert nor add to the emptied history.
  foundation::LogCapture log;
  clock.advance(60); // the request times out
  waitFor(*host, [&] { return log.contains("Chat reply dropped: its conversation has ended."); });
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_TRUE(session->chatHistory->empty());
}

TEST_F(CompactChatTest, OnlyTheExactWelcomeMarkerHidesAQuestionAndRepliesTakeTheModesTint) {
  auto host = mount();
  const foundation::Date now = foundation::Date::now();
  // The first question carries the marker in mid-sentence and is hidden all the same; the second
  // differs from it in case and stays visible. So the match is a case-sensitive search anywhere in
  // the question.
  session->chatHistory = std::vector<ChatInteraction>{
      {"Say Welcome to Orvel's hello", "Greeting reply", now, {}},
      {"welcome to orvel's, lower case", "Second reply", now.addingTimeInterval(1), {}}};
  host->settle();
  EXPECT_EQ(host->text("Say Welcome to Orvel's hello"), nullptr);
  EXPECT_NE(host->text("welcome to orvel's, lower case"), nullptr);

  const auto tintOf = [&](const QString& reply) {
    // Samples a point just below the text, inside the bubble's padding, where the background shows
    // without any glyph over it.
    const QRectF text = host->frame(host->text(reply));
    return QColor(host->render().pixel(int(text.left()) + 2, int(text.bottom()) + 5));
  };
  // Allows 2 per channel for rounding in the blend. For instance, a channel of 0 at 0.1 over white
  // gives 229.5, expected here as 230.
  const auto near = [](QColor a, QColor b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
  };
  // Yellow or blue at 0.1 over white.
  EXPECT_TRUE(near(tintOf("Greeting reply"), QColor(255, 250, 230))) << "yellow without a mode";
  model->selectedTop = JournalData::topItems()[4]; // Plan/Analyse, blue
  host->settle();
  EXPECT_TRUE(near(tintOf("Greeting reply"), QColor(230, 242, 255)));
  EXPECT_TRUE(near(tintOf("Second reply"), QColor(230, 242, 255)));
}

TEST_F(CompactChatTest, ANewTurnIsScrolledIntoSight) {
  auto host = mount();
  std::vector<ChatInteraction> turns;
  // Twelve turns have to be taller than the 900 high window; if they all fitted, the first reply
  // would stay visible and the last check would fail.
  for (int i = 0; i < 12; ++i)
    turns.push_back({"Question " + QString::number(i),
                     "Reply " + QString::number(i),
                     foundation::Date::now().addingTimeInterval(i),
                     {}});
  session->chatHistory = turns;
  host->settle();
  EXPECT_NE(host->text("Reply 11"), nullptr);
  EXPECT_EQ(host->text("Reply 0"), nullptr) << "scrolled out of sight";
}

TEST_F(CompactChatTest, ANameThatCannotBeWrittenKeepsThePopoverOpenWithTheError) {
  UserSettings profile = SettingsManager::shared()->load();
  profile.username.clear();
  SettingsManager::shared()->save(profile);
  auto host = mount();
  ASSERT_NE(host->text("Enter Username"), nullptr);
  // The documents folder becomes a file, so the settings file cannot be written.
  const QString documents = QFileInfo(SettingsManager::shared()->fileURL).path();
  ASSERT_TRUE(QDir(documents).removeRecursively());
  QFile blocker(documents);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ASSERT_TRUE(host->type(host->role("textField", "Username"), "Ada"));
  host->tap("Save");
  EXPECT_EQ(host->presentations().size(), 1u);
  EXPECT_NE(host->text("Your name could not be saved. Please try again."), nullptr);

  // With the blocking file gone the second tap succeeds without retyping, so the popover kept the
  // name, and saving has to make the removed folder again.
  ASSERT_TRUE(blocker.remove());
  host->tap("Save");
  EXPECT_TRUE(host->presentations().empty());
  EXPECT_EQ(SettingsManager::shared()->load().username, "Ada");
}

TEST_F(CompactChatTest, AReturnTypedAtTheEndSendsWhatWasTypedAndAPastedTextKeepsItsInnerLineFeeds) {
  auto host = mount();
  const ui::Node* field = host->role("textEditor");
  ASSERT_NE(field, nullptr);
  // Sends real key events to the editor widget, one per character and then the given keys, so the
  // view sees the text grow step by step. The host's type() delivers the whole text at once, as a
  // paste does.
  const auto typeKeys = [&](const QString& keys, std::initializer_list<Qt::Key> then) {
    host->setHostedValue(field, [&](QWidget* editor) {
      QTest::keyClicks(editor, keys);
      for (Qt::Key key : then) QTest::keyClick(editor, key);
    });
  };
  // The send symbol is not shown while a turn is waiting for its reply, so its absence tells that
  // a question went out.
  const auto sending = [&] { return host->symbol("chevron.forward") == nullptr; };
  foundation::LogCapture log;

  // Return in an empty field leaves a lone line feed. Cut off, nothing remains, so no turn starts
  // and the field is emptied again.
  typeKeys("", {Qt::Key_Return});
  EXPECT_TRUE(log.contains("New question is empty, returning."));
  EXPECT_FALSE(sending());
  EXPECT_EQ(*model->newQuestion, "");

  typeKeys("How was it?", {Qt::Key_Return});
  EXPECT_TRUE(sending());
  waitFor(*host, [&] { return session->chatHistory->size() == 1; });
  EXPECT_EQ(services.lastUserMessage(0), "How was it?");
  EXPECT_EQ(*model->newQuestion, "");

  // A Return anywhere but at the end is part of the question.
  typeKeys("Hello world", {Qt::Key_Home, Qt::Key_Return});
  // Home puts the cursor in front, so the line feed lands at the start. The text does not end in
  // one, and nothing is sent.
  EXPECT_FALSE(sending());
  EXPECT_EQ(*model->newQuestion, "\nHello world");
  // The unsent text is removed so that the paste below starts from an empty field.
  host->setHostedValue(field, [](QWidget* editor) { static_cast<QPlainTextEdit*>(editor)->clear(); });

  ASSERT_TRUE(host->type(field, "Line one\nline two\n")); // pasted at once
  waitFor(*host, [&] { return session->chatHistory->size() == 2; });
  EXPECT_EQ(services.lastUserMessage(1), "Line one\nline two");
  EXPECT_EQ(session->chatHistory->back().question, "Line one\nline two");
  // Two requests for two questions: neither the empty Return nor the one at the start of the text
  // reached the service.
  EXPECT_EQ(services.chatRequests().size(), 2);

  // Pasted with a blank line at its end, the question is sent once.
  ASSERT_TRUE(host->type(field, "Once\n\n"));
  waitFor(*host, [&] { return session->chatHistory->size() == 3; });
  // The condition never holds, so the clock simply runs for 0.2 seconds, giving a second send, if
  // there were one, time to appear in the counts below.
  clock.runUntil([] { return false; }, 0.2);
  host->settle();
  EXPECT_EQ(services.chatRequests().size(), 3);
  EXPECT_EQ(services.lastUserMessage(2), "Once");
  EXPECT_EQ(session->chatHistory->size(), 3u);
}

// The balance as the container's SQLite file holds it, read without the app's own layers.
std::optional<qint64> storedBalance(const QString& record) {
  const QByteArray path = QFile::encodeName(foundation::Paths::dataDirectory() + "/cloud/orvel.sqlite");
  sqlite3* db = nullptr;
  std::optional<qint64> balance;
  // Read-only opening does not create a missing file. A failed open, like a name without a row,
  // gives no value, which differs from a stored balance of 0.
  if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT f.value FROM fields f JOIN records r ON f.record = r.sequence "
                       "WHERE r.name = ? AND f.key = 'tokenBalance'",
                       -1, &select, nullptr);
    const QByteArray name = record.toUtf8();
    // Bound as a parameter, so the record name needs no quoting. SQLITE_TRANSIENT makes SQLite
    // keep its own copy of the bytes.
    sqlite3_bind_text(select, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(select) == SQLITE_ROW) balance = sqlite3_column_int64(select, 0);
    sqlite3_finalize(select);
  }
  // Called after a failed open too, since SQLite may hand out a handle even then and it must be
  // released.
  sqlite3_close(db);
  return balance;
}

TEST_F(CompactChatTest, AWholeConversationLeavesEachChargeInTheDatabase) {
  // SetUp loaded the allowance under this same name, so it finds the record of this test.
  const QString record = currentTestName();
  ASSERT_EQ(storedBalance(record), 5000);
  struct Turn {
    const char* question; // empty: the guided greeting
    const char* reply;
    const char* usage;
    qint64 balanceAfter; // the advance of 100 and the tokens the service reports
  };
  // Each balance follows from the one before: 5000 - 100 - 300 = 4600, then 4600 - 100 - 250 =
  // 4250, then 4250 - 100 - 120 = 4030.
  const Turn turns[] = {
      {"", "Hello Mara, what is your goal?",
       R"({"prompt_tokens":280,"completion_tokens":20,"total_tokens":300})", 4600},
      {"To run.", "How far?", R"({"prompt_tokens":230,"completion_tokens":20,"total_tokens":250})", 4250},
      {"Five kilometres.", "Well done.", R"({"prompt_tokens":100,"completion_tokens":20,"total_tokens":120})",
       4030},
  };
  auto host = mount();
  for (size_t i = 0; i < std::size(turns); ++i) {
    const Turn& turn = turns[i];
    SCOPED_TRACE(turn.reply);
    services.answerChat(chatReply({turn.reply}, turn.usage));
    if (i == 0) {
      host->tap("General Journaling");
      host->tap("Goal Setting");
    } else {
      ASSERT_TRUE(host->type(host->role("textEditor"), turn.question));
      host->tap(host->symbol("chevron.forward"));
    }
    // The manager publishes a balance once its database has it.
    waitFor(*host, [&] {
      // Waiting for the exact balance matters: after the advance alone the first turn would stand
      // at 4900, and the check of the database would come too early.
      return session->chatHistory->size() == i + 1 &&
             TokenManager::shared()->tokenBalance.get() == turn.balanceAfter;
    });
    EXPECT_EQ(session->chatHistory->back().response, turn.reply);
    EXPECT_EQ(storedBalance(record), turn.balanceAfter);
  }
}

} // namespace
// The send button, with its tint and padding, lies beside the question field,
// never under it, on a wide and on a narrow screen.
TEST_F(CompactChatTest, TheSendButtonLiesClearOfTheQuestionField) {
  for (const double width : {700.0, 360.0}) {
    SCOPED_TRACE(width);
    // Hosts the view directly because mount() has a fixed size of 700 by 900.
    ui::TestHost host(EditorStandIn{model, session}, ui::TestHost::Options{{width, 900}});
    host.settle();
    const QRectF field = host.frame(host.role("textEditor"));
    // A field squeezed to almost nothing would pass the comparison below without proving anything.
    ASSERT_GT(field.width(), 100);
    ui::Node* node = host.symbol("chevron.forward");
    ASSERT_NE(node, nullptr);
    // Climbs from the symbol through its wrappers up to the nearest vertical stack, since padding
    // and tint can reach further left than the symbol itself.
    for (; node && node->primitive().role() != "vstack"; node = node->parent()) {
      const QRectF frame = host.frame(node);
      EXPECT_GE(frame.left(), field.right()) << frame.left() << " " << node->primitive().role().toStdString();
    }
  }
}
