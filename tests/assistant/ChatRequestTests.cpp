/*
 * Runs whole chat turns against local chat and search servers and checks the answer, the requests
 * sent, the token balance and the log. A turn first takes an advance of 100 tokens, then asks the
 * chat service, and afterwards charges the total the reply reports. A reply containing the marker
 * leads to a second chat request for a search query and then to the search itself. Tests set up
 * the servers and balance, call ask, and read what its callbacks collected. The token manager and
 * settings are shared state, so the fixture prepares them before each test.
 */
#include "assistant/ChatRequest.h"
#include "assistant/TokenManager.h"

#include "AllowanceFixture.h"
#include "LocalServices.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

using testsupport::HttpAnswer;

const QString limitText = "You have reached your monthly limit for Orvel Discuss.";

// What the completion callback received. The response is optional, so tests that look inside it
// rely on the turn having passed a text.
struct Outcome {
  bool success = false;
  std::optional<QString> response;
  QString generatedQuery;
};

// A chat turn against chat and search servers on 127.0.0.1, with an
// allowance record of `startBalance` tokens loaded for a user of its own.
class ChatRequestTest : public testing::Test {
protected:
  // The alert flag and the log are reset after loading, so later checks see only what the turn
  // itself caused.
  void SetUp() override {
    loadAllowance(clock, currentTestName(), startBalance);
    tokens->showAlert = false;
    log.clear();
  }

  // Runs one turn until it completes or alerts; the caller's history holds `history`.
  void ask(const QString& question, const QString& personality = "Friendly") {
    InteractiveSessionData session;
    session.chatHistory = history;
    getRRFollowup(
        session, question, personality,
        [this](const std::vector<SearchResultItem>& hits) { searchResults.push_back(hits); },
        [this](bool success, const std::optional<QString>& response, const QString& query) {
          outcomes.push_back({success, response, query});
        },
        [this](const QString& text) { alerts << text; });
    // The callbacks must not run inside the call. This also means that a test calling ask again
    // has to clear outcomes first, or the check fails on the previous result.
    EXPECT_TRUE(outcomes.empty() && alerts.isEmpty()) << "answers come later";
    // Waits for either ending, since a refused advance alerts without ever completing.
    ASSERT_TRUE(clock.runUntil([&] { return !outcomes.empty() || !alerts.isEmpty(); }));
    // The second charge, if any, finishes before the balance is read.
    for (int i = 0; i < 10; ++i) clock.runUntil([] { return false; }, 0.01);
  }

  qint64 startBalance = 5000;
  foundation::ManualClock clock;
  LocalServices services;
  // The marker that turns a reply into a search. Tests write it in other letter cases on purpose,
  // as it is matched without regard to case.
  foundation::ScopedSetting marker{"webSearchMarker", "SearchNowXyz"};
  std::shared_ptr<TokenManager> tokens = TokenManager::shared();
  foundation::LogCapture log;
  std::vector<ChatInteraction> history;
  std::vector<Outcome> outcomes;
  std::vector<std::vector<SearchResultItem>> searchResults;
  QStringList alerts;
};

TEST_F(ChatRequestTest, AnAnswerCostsTheAdvanceAndTheReportedTokens) {
  services.answerChat(chatReply({"What made today long?", "second"},
                                R"({"prompt_tokens":800,"completion_tokens":21,"total_tokens":821})"));
  history = {{"Earlier?", "Yes.", foundation::Date::now(), {}}};
  ask("How was my day?");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].success);
  EXPECT_EQ(outcomes[0].response, "What made today long?");
  EXPECT_EQ(outcomes[0].generatedQuery, "");
  EXPECT_TRUE(searchResults.empty());
  // The charge of the reported tokens is written after the answer; its log
  // line says it is done, however long a loaded machine takes.
  ASSERT_TRUE(clock.runUntil([&] { return log.contains("Token balance updated successfully."); }));
  // 5000 less the advance of 100 and the reported 821 leaves 4079.
  EXPECT_EQ(tokens->tokenBalance.get(), 5000 - 100 - 821);

  ASSERT_EQ(services.chatRequests().size(), 1);
  const testsupport::HttpRequest sent = services.chatRequests().front();
  EXPECT_EQ(sent.header("Authorization"), "Bearer sk-orvel-test-key");
  const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
  // QJsonObject returns its keys sorted, so this fixes which members are sent, not their order. It
  // also fails if a further member is added.
  EXPECT_EQ(body.keys(), (QStringList{"messages", "model", "temperature"}));
  EXPECT_EQ(body["model"], "gpt-4o-mini");
  EXPECT_EQ(body["temperature"].toDouble(), 0.2);
  const QJsonArray messages = body["messages"].toArray();
  ASSERT_EQ(messages.size(), 4);
  // The new question goes last, after the earlier turn held in the history.
  EXPECT_EQ(messages[3].toObject(), (QJsonObject{{"role", "user"}, {"content", "How was my day?"}}));
  for (const char* line :
       {"Input Tokens: 800", "Output Tokens: 21", "Total Tokens: 821", "Token balance updated successfully."})
    EXPECT_TRUE(log.contains(line)) << line;
  // The log may name token counts but must never show the deciphered service key.
  for (const QString& line : log.lines())
    EXPECT_FALSE(line.contains("sk-orvel-test-key")) << line.toStdString();

  // Another personality sends the same request.
  outcomes.clear();
  // The history is unchanged, so the two bodies can be compared byte for byte.
  ask("How was my day?", "Stoic");
  EXPECT_EQ(services.chatRequests().back().body, sent.body);
}

TEST_F(ChatRequestTest, ARefusedAdvanceOnlyAlerts) {
  // The balance may not fall below 1: 100 - 100 = 0 is refused, and the chat service is never
  // asked.
  tokens->tokenBalance = 100; // the advance would leave 0
  ask("Hello?");
  EXPECT_EQ(alerts, QStringList{limitText});
  EXPECT_TRUE(outcomes.empty());
  EXPECT_TRUE(services.chatRequests().isEmpty());
  EXPECT_TRUE(tokens->showAlert.get());
}

TEST_F(ChatRequestTest, ATurnWithoutAKeyOrEndpointSendsNothingChargesNothingAndNamesTheSetting) {
  struct Case {
    const char* setting;
    const char* value;
    const char* response;
  };
  // Breaks one setting per pass. The fourth case has a key that is present but does not fit, which
  // gets a different message from an empty one.
  for (const Case& example : {
           Case{"secretKey", "", "OpenAI API request failed: No service key is set: the setting secretKey is empty."},
           Case{"encryptedAPIKey", "",
                "OpenAI API request failed: No service key is set: the setting encryptedAPIKey is empty."},
           Case{"iv", "", "OpenAI API request failed: No service key is set: the setting iv is empty."},
           Case{"secretKey", "fedcba9876543210fedcba9876543210",
                "OpenAI API request failed: The service key cannot be read: the settings encryptedAPIKey, "
                "secretKey and iv do not decipher it."},
           Case{"chatCompletionsURL", "",
                "OpenAI API request failed: No chat service is set: the setting chatCompletionsURL is empty."},
       }) {
    SCOPED_TRACE(example.setting + std::string(" = ") + example.value);
    // Lasts for one pass only, so the next case starts with this setting restored.
    foundation::ScopedSetting setting(example.setting, example.value);
    services.answerChat(chatReply({"Fine."}));
    outcomes.clear();
    // Needed because the last case expects the decryption line to be absent, and the earlier
    // passes logged it.
    log.clear();
    ask("Hello?");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].success);
    EXPECT_EQ(outcomes[0].response, example.response);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(services.chatRequests().isEmpty());
    // The balance is not reset between passes, so a single advance taken in any of them would
    // show. Settings must therefore be checked before the advance.
    EXPECT_EQ(tokens->tokenBalance.get(), 5000);
    EXPECT_EQ(log.contains("Failed to decrypt the API key"), QString(example.setting) != "chatCompletionsURL");
  }
}

TEST_F(ChatRequestTest, FailedRepliesKeepTheAdvanceSpent) {
  struct Case {
    const char* name;
    HttpAnswer answer;
    const char* response;
  };
  for (const Case& example : {
           Case{"no choices",
                {200, chatReply({}, R"({"prompt_tokens":1,"completion_tokens":1,"total_tokens":2})"),
                 "application/json"},
                "No message content found."},
           Case{"an error object under 200",
                {200, R"({"error":{"message":"Rate limit"}})", "application/json"},
                "OpenAI API request failed: "},
           Case{"an error object under 500",
                {500, R"({"error":{"message":"Server error"}})", "application/json"},
                "OpenAI API request failed: "},
           Case{"an empty body", {200, "", "application/json"}, "OpenAI API request failed: "},
       }) {
    SCOPED_TRACE(example.name);
    // Read again in each pass because the advances add up: the four failures take the balance from
    // 5000 to 4600.
    const qint64 before = tokens->tokenBalance.get();
    services.chat.serve(chatPath, example.answer);
    outcomes.clear();
    ask("Q");
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].success);
    // Compares only the start, as the rest of a failed request's message depends on the reply.
    EXPECT_TRUE(outcomes[0].response->startsWith(example.response)) << outcomes[0].response->toStdString();
    // The case without choices reports 2 tokens, yet only the advance is taken: usage is not
    // charged when there is no answer.
    EXPECT_EQ(tokens->tokenBalance.get(), before - 100);
  }
  EXPECT_TRUE(log.contains("No message content found in API response."));
  // Only the length of a bad reply is logged, never its text. The body with "Rate limit" is 34
  // characters long.
  EXPECT_TRUE(log.contains("Response data: <private: 34 chars>"));
}

TEST_F(ChatRequestTest, AnAnswerWithoutUsageCostsOnlyTheAdvance) {
  services.answerChat(chatReply({"Fine."}));
  ask("Q");
  EXPECT_TRUE(outcomes.at(0).success);
  // With no usage reported there is no second charge, so 5000 - 100 = 4900 is final.
  EXPECT_EQ(tokens->tokenBalance.get(), 4900);
}

TEST_F(ChatRequestTest, ANegativeOrAbsurdUsageNeverRaisesTheBalance) {
  // The last two totals are the limits of a signed 64-bit integer. Subtracting -90000 from 4900
  // would give 94900, which is the gain this test rules out.
  for (const char* total : {"-90000", "-9223372036854775808", "9223372036854775807"}) {
    SCOPED_TRACE(total);
    tokens->tokenBalance = 5000;
    // The number is pasted in as text, so the extreme values reach the decoder digit for digit.
    const QByteArray usage = QByteArray(R"({"prompt_tokens":1,"completion_tokens":1,"total_tokens":)") + total + "}";
    services.answerChat(chatReply({"Fine."}, usage.constData()));
    outcomes.clear();
    ask("Q");
    EXPECT_TRUE(outcomes.at(0).success);
    EXPECT_EQ(outcomes.at(0).response, "Fine.");
    EXPECT_EQ(tokens->tokenBalance.get(), 4900);
  }
  // The odd total is still logged as reported, although it is not charged.
  EXPECT_TRUE(log.contains("Total Tokens: -90000"));
}

// After the advance 4900 remain, and 4900 - 4950 = -50 is refused whole, not cut down to what is
// left. Unlike a refused advance, this raises only the manager's flag: the alert callback stays
// silent because the user already has an answer.
TEST_F(ChatRequestTest, ASecondChargeBelowOneIsRefusedAndTheAnswerStillArrives) {
  services.answerChat(
      chatReply({"Fine."}, R"({"prompt_tokens":4000,"completion_tokens":950,"total_tokens":4950})"));
  ask("Q");
  EXPECT_TRUE(outcomes.at(0).success);
  EXPECT_EQ(outcomes.at(0).response, "Fine.");
  EXPECT_EQ(tokens->tokenBalance.get(), 4900);
  EXPECT_TRUE(tokens->showAlert.get());
  EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(ChatRequestTest, AReplyWithTheMarkerIsAnsweredWithTheSearchHits) {
  // The chat answer is the first choice; the query generator reads the last.
  services.answerChat(chatReply({"Let me searchnowxyz that.", "\"rain Berlin\""}));
  services.search.serve(
      searchPath,
      R"({"webPages":{"value":[{"name":"Rain","snippet":"Wet","url":"https://a.example/"},{"name":"Sun","snippet":"Dry","url":"https://b.example/"}]}})",
      "application/json");
  ask("Will it rain?");
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_TRUE(outcomes[0].success);
  EXPECT_EQ(outcomes[0].response,
            "I do not know this, however, here is a search response for the query: \"rain Berlin\"\n\n"
            "Name: Rain\nSnippet: Wet\nLink: https://a.example/\n\n"
            "Name: Sun\nSnippet: Dry\nLink: https://b.example/");
  // The quotes the model put around the query stay in the text shown and in the query handed back.
  EXPECT_EQ(outcomes[0].generatedQuery, "\"rain Berlin\"");
  ASSERT_EQ(searchResults.size(), 1u);
  EXPECT_EQ(searchResults[0].size(), 2u);
  // The search itself gets the query without its quotes. The 21 characters compared end inside the
  // escape that follows "rain".
  EXPECT_EQ(services.search.requests().at(0).target.left(21), "/v7.0/search?q=rain%2");
  EXPECT_EQ(services.chatRequests().size(), 2);
  // The query request carries a key of its own, not the one used for the chat answer.
  EXPECT_EQ(services.chatRequests()[1].header("Authorization"), "Bearer gen-key");
  EXPECT_EQ(tokens->tokenBalance.get(), 4900) << "the query is not charged";
}

TEST_F(ChatRequestTest, TheKeysSetByTheVariablesTheReadmeNamesReachTheChatService) {
  // Both spellings of each variable are cleared first, so a value left in the environment cannot
  // stand in for the one under test.
  for (const char* variable : {"ORVEL_ENCRYPTED_API_KEY", "ORVEL_ENCRYPTED_APIKEY", "ORVEL_QUERY_GENERATOR_API_KEY",
                               "ORVEL_QUERY_GENERATOR_APIKEY"})
    qunsetenv(variable);
  qputenv("ORVEL_ENCRYPTED_API_KEY", "oM1ouHO8dSEPWIT+0PUgtixEUl+mGFs4M9FvDbs3Vz8=");
  qputenv("ORVEL_QUERY_GENERATOR_API_KEY", "readme-gen-key");
  services.answerChat(chatReply({"Let me SearchNowXyz that.", "rain"}));
  services.search.serve(searchPath, R"({"webPages":{"value":[]}})", "application/json");
  ask("Will it rain?");
  ASSERT_EQ(services.chatRequests().size(), 2);
  // The first key is deciphered before use, while the query generator's key is sent exactly as it
  // was set.
  EXPECT_EQ(services.chatRequests()[0].header("Authorization"), "Bearer sk-orvel-test-key");
  EXPECT_EQ(services.chatRequests()[1].header("Authorization"), "Bearer readme-gen-key");
  EXPECT_TRUE(outcomes.at(0).success);
}

TEST_F(ChatRequestTest, ASearchWithoutHitsAnswersTheSentenceAndTheQuery) {
  services.answerChat(chatReply({"SEARCHNOWXYZ", "rain"}));
  // An error from the search service counts as no hits, so the turn still succeeds with the
  // sentence and the query.
  services.search.serve(searchPath, HttpAnswer{401, R"({"error":{"code":"401"}})", "application/json"});
  ask("Will it rain?");
  EXPECT_TRUE(outcomes.at(0).success);
  EXPECT_EQ(outcomes.at(0).response,
            "I do not know this, however, here is a search response for the query: rain\n\n");
  // The results callback runs even without hits and gets an empty list.
  ASSERT_EQ(searchResults.size(), 1u);
  EXPECT_TRUE(searchResults[0].empty());
}

TEST_F(ChatRequestTest, AFailedQueryFailsTheTurn) {
  // The query is read from the last choice, which is empty here. Unlike a failed search, this
  // fails the turn, and the search service is never called.
  services.answerChat(chatReply({"SearchNowXyz", ""}));
  ask("Will it rain?");
  EXPECT_FALSE(outcomes.at(0).success);
  EXPECT_EQ(outcomes.at(0).response,
            "Error: OpenAI response did not contain a valid search query or was empty.");
  EXPECT_TRUE(searchResults.empty());
  EXPECT_TRUE(services.search.requests().isEmpty());
}

TEST_F(ChatRequestTest, AStoreErrorOnTheAdvanceFailsTheTurnUnsent) {
  // Another writer holds the database, so the advance cannot be saved.
  sqlite3* db = nullptr;
  const QString path = foundation::Paths::dataDirectory() + "/cloud/orvel.sqlite";
  ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
  // BEGIN IMMEDIATE takes the write lock at once, while a plain BEGIN would wait for the first
  // write and block nothing.
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  ask("Q");
  // The lock is released before the assertions, since a failing ASSERT leaves the test and would
  // keep the database locked.
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].success);
  EXPECT_EQ(outcomes[0].response,
            "Failed to decrease token balance: Cannot save the record: database is locked");
  EXPECT_TRUE(alerts.isEmpty());
  EXPECT_TRUE(services.chatRequests().isEmpty());
  // A failed save must leave the balance in memory as it was, so the user loses nothing for a turn
  // that was not sent.
  EXPECT_EQ(tokens->tokenBalance.get(), 5000);
}

} // namespace
