#include "assistant/WebSearch.h"

#include "Utf8Text.h"
#include "assistant/BuildSettings.h"
#include "assistant/OpenAICompletionResponse.h"
#include "assistant/PrepareMessages.h"

#include "foundation/JSONDecoding.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "http/HTTPClient.h"

#include <QJsonArray>

using foundation::logLine;
using foundation::Private;

namespace {

// A search answer of ten hits is a few KiB: a larger answer is not read.
constexpr qint64 maximumAnswerSize = 1024 * 1024;

foundation::Result<WebPageResult> webPageResult(const QJsonValue& json) {
  foundation::json::ObjectReader read(json);
  auto value = read.array("value", SearchResultItem::decoded);
  if (read.error()) return *read.error();
  return WebPageResult{std::move(*value)};
}

foundation::Result<BingSearchResponse> bingResponse(const QJsonValue& json) {
  foundation::json::ObjectReader read(json);
  auto webPages = read.optionalObject("webPages", webPageResult);
  if (read.error()) return *read.error();
  return BingSearchResponse{std::move(*webPages)};
}

QString hitsText(const std::vector<SearchResultItem>& hits) {
  QJsonArray array;
  for (const SearchResultItem& hit : hits) array.append(hit.encoded());
  return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

foundation::Error missingSetting(const QString& setting) {
  return foundation::Error{http::errorDomain, http::unsupportedURL,
                           "No service is set: the setting " + setting + " is empty."};
}

} // namespace

bool needsWebSearch(const QString& message) {
  const QString marker = BuildSettings::webSearchMarker();
  return !marker.isEmpty() && message.toLower().contains(marker.toLower());
}

QString queryGeneratorPrompt(const QString& question, const UserSettings& userSettings) {
  return "Given the original question '" + question +
         "', create a search query to be used in a search engine like Bing. You have access to these fields: "
         "The "
         "date is " +
         currentDateText() + " and the current time is " + currentTimeText() + ", their date of birth " +
         birthDateText(userSettings.dateOfBirth) + ", gender " + userSettings.gender + ", education level " +
         userSettings.educationLevel + ", goals " + userSettings.goals + ", personal values " +
         userSettings.values + ", goals for the week " + userSettings.weeklyGoals + ", their location (" +
         userSettings.location.value_or(QStringLiteral("home")) + ").";
}

void generateWebSearchQuery(const QString& question, const UserSettings& userSettings,
                            std::function<void(const QString& queryOrError)> completion) {
  const auto fail = [completion](const QString& description, const std::optional<QByteArray>& body) {
    const QString text = "Error: " + description;
    logLine(text);
    completion(text);
    const auto raw = body ? utf8Text(*body) : std::nullopt;
    if (raw)
      logLine("Raw response data: ", Private(*raw));
    else
      logLine("No raw response data available.");
  };
  const QString url = BuildSettings::chatCompletionsURL();
  if (url.isEmpty()) {
    foundation::MainQueue::async(
        [fail] { fail(missingSetting("chatCompletionsURL").localizedDescription(), {}); });
    return;
  }
  const QJsonObject body{{"model", "gpt-4-0613"},
                         {"messages", jsonMessages({{"system", queryGeneratorPrompt(question, userSettings)},
                                                    {"user", question}})}};
  http::postJSON(url, body, {{"Authorization", "Bearer " + BuildSettings::queryGeneratorAPIKey()}},
                 [completion, fail](const foundation::Result<http::Response>& result) {
                   if (!result) return fail(result.error().localizedDescription(), std::nullopt);
                   const auto decoded = OpenAICompletionResponse::decoded(result.value().body);
                   if (!decoded) return fail(decoded.error().localizedDescription(), result.value().body);
                   const auto& choices = decoded.value().choices;
                   if (choices.empty() || choices.back().message.content.isEmpty()) {
                     const QString text = QStringLiteral(
                         "Error: OpenAI response did not contain a valid search query or was empty.");
                     logLine(text);
                     completion(text);
                     return;
                   }
                   const QString query = choices.back().message.content;
                   logLine("Generated Bing search query: ", Private(query));
                   completion(query);
                 });
}

foundation::Result<BingSearchResponse> BingSearchResponse::decoded(const QByteArray& body) {
  return foundation::json::decodeDocument(body, bingResponse);
}

BingSearchAPI::BingSearchAPI(QString key)
    : apiKey(std::move(key)), searchURL(BuildSettings::webSearchURL()) {}

void BingSearchAPI::search(const QString& query,
                           std::function<void(const foundation::Result<QByteArray>&)> completion) const {
  if (searchURL.isEmpty()) {
    foundation::MainQueue::async([completion] { completion(missingSetting("webSearchURL")); });
    return;
  }
  http::get(searchURL,
            {{"q", query}, {"count", "10"}, {"offset", "0"}, {"mkt", "en-US"}, {"safesearch", "Moderate"}},
            {{"Ocp-Apim-Subscription-Key", apiKey}},
            [completion](const foundation::Result<http::Response>& result) {
              if (!result) return completion(result.error());
              if (result.value().body.isEmpty())
                return completion(foundation::Error{QString(), -1, QStringLiteral("No data received")});
              completion(result.value().body);
            },
            maximumAnswerSize);
}

QString SearchManager::trimmedQuery(const QString& query) {
  QString trimmed = query.trimmed();
  qsizetype start = 0;
  qsizetype end = trimmed.size();
  while (start < end && trimmed[start] == '"') ++start;
  while (end > start && trimmed[end - 1] == '"') --end;
  return trimmed.mid(start, end - start);
}

void SearchManager::performWebSearch(
    const QString& query, std::function<void(const std::vector<SearchResultItem>&)> completion) const {
  const QString trimmed = trimmedQuery(query);
  logLine("SearchManager: Search initiated for query: ", Private(trimmed));
  BingSearchAPI(BuildSettings::searchSubscriptionKey())
      .search(trimmed, [completion](const foundation::Result<QByteArray>& result) {
        foundation::MainQueue::async([completion, result] {
          if (!result) {
            logLine("SearchManager: Error performing search: ", result.error().localizedDescription());
            return completion({});
          }
          const auto text = utf8Text(result.value());
          if (text)
            logLine("SearchManager: Raw response data: ", Private(*text));
          else
            logLine("SearchManager: Raw response data: ", "Invalid data encoding");
          const auto decoded = BingSearchResponse::decoded(result.value());
          if (!decoded) {
            logLine("SearchManager: Error parsing JSON: ", decoded.error().description());
            return completion({});
          }
          if (!decoded.value().webPages) {
            logLine("SearchManager: Search successful, but no items found.");
            return completion({});
          }
          const auto& hits = decoded.value().webPages->value;
          logLine("SearchManager: Search successful, ", qint64(hits.size()),
                  " items found. Items: ", Private(hitsText(hits)));
          completion(hits);
        });
      });
}
