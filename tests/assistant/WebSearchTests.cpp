#include "assistant/WebSearch.h"

#include "LocalServices.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using testsupport::HttpAnswer;

TEST(NeedsWebSearch, FindsTheMarkerInAnyCaseAndNeverWithoutOne) {
  struct Case {
    const char* marker;
    const char* message;
    bool expected;
  };
  for (const Case& example :
       {Case{"SearchNowXyz", "Let me SEARCHNOWXYZ that.", true}, Case{"SearchNowXyz", "searchnowxyz", true},
        Case{"searchnowxyz", "sEaRcHnOwXyZ!", true}, Case{"SearchNowXyz", "I know: it rained.", false},
        Case{"", "anything", false}, Case{"", "", false}}) {
    SCOPED_TRACE(example.message);
    foundation::ScopedSetting marker("webSearchMarker", example.marker);
    EXPECT_EQ(needsWebSearch(example.message), example.expected);
  }
}

TEST(SearchManager, TrimsWhiteSpaceOnceThenQuotes) {
  struct Case {
    const char* query;
    const char* expected;
  };
  for (const Case& example :
       {Case{"  \"tea in Berlin\"  ", "tea in Berlin"}, Case{"\" tea in Berlin \"", " tea in Berlin "},
        Case{"\n\"\"rain\"\"\t", "rain"}, Case{"plain", "plain"}, Case{"\"\"", ""}}) {
    SCOPED_TRACE(example.query);
    EXPECT_EQ(SearchManager::trimmedQuery(example.query), example.expected);
  }
}

TEST(BingSearchResponse, DecodesPagesAndFailsWithoutASnippet) {
  const auto hits = BingSearchResponse::decoded(
      R"({"_type":"SearchResponse","webPages":{"totalEstimatedMatches":2,"value":[
        {"name":"A","snippet":"a","url":"https://a.example/","id":"x"},{"name":"B","snippet":"b","url":"https://b.example/"}]}})");
  ASSERT_TRUE(hits.ok());
  ASSERT_TRUE(hits.value().webPages.has_value());
  EXPECT_EQ(hits.value().webPages->value, (std::vector<SearchResultItem>{{"A", "a", "https://a.example/"},
                                                                         {"B", "b", "https://b.example/"}}));
  const auto noPages = BingSearchResponse::decoded(R"({"_type":"SearchResponse","queryContext":{}})");
  ASSERT_TRUE(noPages.ok());
  EXPECT_FALSE(noPages.value().webPages.has_value());
  EXPECT_FALSE(BingSearchResponse::decoded(R"({"webPages":{"value":[{"name":"A","url":"u"}]}})").ok());
  EXPECT_FALSE(BingSearchResponse::decoded(R"({"webPages":{}})").ok());
  EXPECT_FALSE(BingSearchResponse::decoded("<html>").ok());
}

class WebSearchTest : public testing::Test {
protected:
  std::vector<SearchResultItem> search(const QString& query) {
    std::optional<std::vector<SearchResultItem>> hits;
    SearchManager().performWebSearch(query,
                                     [&](const std::vector<SearchResultItem>& found) { hits = found; });
    EXPECT_FALSE(hits.has_value());
    EXPECT_TRUE(clock.runUntil([&] { return hits.has_value(); }));
    return hits.value_or(std::vector<SearchResultItem>{});
  }
  QString generate(const QString& question) {
    std::optional<QString> query;
    UserSettings profile;
    profile.username = "Mara";
    generateWebSearchQuery(question, profile, [&](const QString& text) { query = text; });
    EXPECT_TRUE(clock.runUntil([&] { return query.has_value(); }));
    return query.value_or(QString());
  }

  foundation::ManualClock clock;
  LocalServices services;
  foundation::LogCapture log;
};

TEST_F(WebSearchTest, SearchesWithTheFixedParametersAndAnswersTheHits) {
  services.search.serve(
      searchPath, R"({"webPages":{"value":[{"name":"Rain","snippet":"Wet","url":"https://w.example/"}]}})",
      "application/json");
  EXPECT_EQ(search(" \"rain + wind in Berlin\" "),
            (std::vector<SearchResultItem>{{"Rain", "Wet", "https://w.example/"}}));
  const testsupport::HttpRequest& sent = services.search.requests().back();
  EXPECT_EQ(sent.target,
            "/v7.0/search?q=rain%20%2B%20wind%20in%20Berlin&count=10&offset=0&mkt=en-US&safesearch=Moderate");
  EXPECT_EQ(sent.header("Ocp-Apim-Subscription-Key"), "sub-key");
  EXPECT_TRUE(log.contains("SearchManager: Search initiated for query: <private: 21 chars>"));
  EXPECT_TRUE(log.contains("SearchManager: Search successful, 1 items found. Items: <private: 60 chars>"));
}

TEST_F(WebSearchTest, AnyFailedSearchAnswersNoHits) {
  struct Case {
    const char* name;
    HttpAnswer answer;
    const char* logged;
  };
  for (const Case& example :
       {Case{"no pages",
             {200, R"({"_type":"SearchResponse"})", "application/json"},
             "SearchManager: Search successful, but no items found."},
        Case{"the service's error object",
             {401, R"({"error":{"code":"401","message":"Access denied"}})", "application/json"},
             "SearchManager: Search successful, but no items found."},
        Case{"a hit without a snippet",
             {200, R"({"webPages":{"value":[{"name":"A","url":"u"}]}})", "application/json"},
             "SearchManager: Error parsing JSON: "},
        Case{"not JSON", {500, "<html>oops</html>", "text/html"}, "SearchManager: Error parsing JSON: "},
        Case{"no body",
             {204, "", "text/plain"},
             "SearchManager: Error performing search: No data received"}}) {
    SCOPED_TRACE(example.name);
    services.search.serve(searchPath, example.answer);
    log.clear();
    EXPECT_TRUE(search("q").empty());
    EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [&](const QString& line) {
      return line.startsWith(example.logged);
    })) << log.lines().join("\n").toStdString();
  }
  foundation::ScopedSetting noService("webSearchURL", "");
  log.clear();
  EXPECT_TRUE(search("q").empty());
  EXPECT_TRUE(log.contains(
      "SearchManager: Error performing search: No service is set: the setting webSearchURL is empty."));
}

TEST_F(WebSearchTest, AnAnswerOverOneMebibyteIsNotReadAndAnswersNoHits) {
  const QByteArray hit = R"({"webPages":{"value":[{"name":"Rain","snippet":"Wet","url":"https://w.example/"}]}})";
  struct Case {
    qint64 size;
    size_t hits;
    const char* logged;
  };
  for (const Case& example :
       {Case{1048576, 1, "SearchManager: Search successful, 1 items found. Items: <private: 60 chars>"},
        Case{1048577, 0, "SearchManager: Error performing search: The answer is larger than 1048576 bytes."}}) {
    SCOPED_TRACE(example.size);
    services.search.serve(searchPath, hit + QByteArray(example.size - hit.size(), ' '), "application/json");
    log.clear();
    EXPECT_EQ(search("rain").size(), example.hits);
    EXPECT_TRUE(log.contains(example.logged)) << log.lines().join("\n").toStdString();
  }
}

TEST_F(WebSearchTest, TheQueryGeneratorSendsItsOwnRequestAndReadsTheLastChoice) {
  services.chat.serve(
      chatPath,
      R"({"choices":[{"message":{"role":"assistant","content":"first"}},{"message":{"role":"assistant","content":"rain Berlin today"}}]})",
      "application/json");
  EXPECT_EQ(generate("Will it rain?"), "rain Berlin today");
  const testsupport::HttpRequest sent = services.chatRequests().back();
  EXPECT_EQ(sent.header("Authorization"), "Bearer gen-key");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");
  const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
  EXPECT_EQ(body.keys(), (QStringList{"messages", "model"}));
  EXPECT_EQ(body["model"], "gpt-4-0613");
  const QJsonArray messages = body["messages"].toArray();
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0]["role"], "system");
  EXPECT_TRUE(
      messages[0]["content"].toString().startsWith("Given the original question 'Will it rain?', create"));
  EXPECT_EQ(messages[1].toObject(), (QJsonObject{{"role", "user"}, {"content", "Will it rain?"}}));
  EXPECT_TRUE(log.contains("Generated Bing search query: <private: 17 chars>"));
}

TEST_F(WebSearchTest, TheQueryGeneratorAnswersAnErrorTextOnEveryFailure) {
  struct Case {
    const char* name;
    HttpAnswer answer;
    const char* expected;
    const char* rawLine;
  };
  for (const Case& example :
       {Case{"an empty content",
             {200, R"({"choices":[{"message":{"role":"assistant","content":""}}]})", "application/json"},
             "Error: OpenAI response did not contain a valid search query or was empty.",
             nullptr},
        Case{"no choices",
             {200, R"({"choices":[]})", "application/json"},
             "Error: OpenAI response did not contain a valid search query or was empty.",
             nullptr},
        Case{"the service's error object",
             {401, R"({"error":{"message":"Incorrect API key"}})", "application/json"},
             "Error: ",
             "Raw response data: <private: 41 chars>"}}) {
    SCOPED_TRACE(example.name);
    services.chat.serve(chatPath, example.answer);
    log.clear();
    const QString text = generate("q");
    EXPECT_TRUE(text.startsWith(example.expected)) << text.toStdString();
    EXPECT_TRUE(log.contains(text));
    if (example.rawLine) {
      EXPECT_TRUE(log.contains(example.rawLine)) << log.lines().join("\n").toStdString();
    }
  }
  foundation::ScopedSetting noService("chatCompletionsURL", "");
  log.clear();
  EXPECT_EQ(generate("q"), "Error: No service is set: the setting chatCompletionsURL is empty.");
  EXPECT_TRUE(log.contains("No raw response data available."));
}

} // namespace
