#include "assistant/ChatRequest.h"

#include "Utf8Text.h"
#include "assistant/BuildSettings.h"
#include "assistant/OpenAIChatResponse.h"
#include "assistant/PrepareMessages.h"
#include "assistant/ServiceKey.h"
#include "assistant/TokenManager.h"
#include "assistant/WebSearch.h"
#include "store/SettingsManager.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "http/HTTPClient.h"

#include <QJsonDocument>

using foundation::logLine;
using foundation::Private;

namespace {

constexpr qint64 advanceCharge = 100;
const QString monthlyLimitText = QStringLiteral("You have reached your monthly limit for Orvel Discuss.");

struct Turn {
  QString text;
  std::function<void(const std::vector<SearchResultItem>&)> updateSearchResults;
  ChatCompletion completion;
  std::function<void(const QString&)> showAlert;
  http::Headers headers;
  QJsonObject body;
};

QString messagesText(const std::vector<ChatMessage>& messages) {
  return QString::fromUtf8(QJsonDocument(jsonMessages(messages)).toJson(QJsonDocument::Compact));
}

QString replyText(const OpenAIChatResponse& reply) {
  QStringList choices;
  for (const auto& choice : reply.choices) choices << choice.message.role + ": " + choice.message.content;
  return "id " + reply.id + ", model " + reply.model + ", choices [" + choices.join(" | ") + "]";
}

QString searchAnswer(const QString& query, const std::vector<SearchResultItem>& hits) {
  QStringList blocks;
  for (const SearchResultItem& hit : hits)
    blocks << "Name: " + hit.name + "\nSnippet: " + hit.snippet + "\nLink: " + hit.url;
  return "I do not know this, however, here is a search response for the query: " + query + "\n\n" +
         blocks.join("\n\n");
}

void fail(const Turn& turn, const QString& description, const std::optional<QByteArray>& body) {
  if (const auto text = body && !body->isEmpty() ? utf8Text(*body) : std::nullopt)
    logLine("Response data: ", Private(*text));
  const QString response = "OpenAI API request failed: " + description;
  logLine(response);
  turn.completion(false, response, QString());
}

void searchInstead(const std::shared_ptr<Turn>& turn) {
  logLine("Web search needed.");
  const UserSettings profile = SettingsManager::shared()->load();
  generateWebSearchQuery(turn->text, profile, [turn](const QString& query) {
    logLine("Generated web search query: ", Private(query));
    if (query.startsWith("Error:")) return turn->completion(false, query, QString());
    SearchManager().performWebSearch(query, [turn, query](const std::vector<SearchResultItem>& hits) {
      turn->updateSearchResults(hits);
      const QString answer = searchAnswer(query, hits);
      logLine("Final message being returned: ", Private(answer));
      turn->completion(true, answer, query);
    });
  });
}

void chargeUsage(const OpenAIChatResponse::Usage& usage) {
  logLine("Input Tokens: ", usage.prompt_tokens);
  logLine("Output Tokens: ", usage.completion_tokens);
  logLine("Total Tokens: ", usage.total_tokens);
  TokenManager::shared()->decreaseTokenBalance(
      usage.total_tokens, [](bool success, const std::optional<foundation::Error>& error) {
        if (success)
          logLine("Token balance updated successfully.");
        else if (error)
          logLine("Failed to update token balance: ", error->description());
      });
}

void answer(const std::shared_ptr<Turn>& turn, const foundation::Result<http::Response>& result) {
  if (!result) return fail(*turn, result.error().localizedDescription(), std::nullopt);
  const auto decoded = OpenAIChatResponse::decoded(result.value().body);
  if (!decoded) return fail(*turn, decoded.error().localizedDescription(), result.value().body);
  const OpenAIChatResponse& reply = decoded.value();
  logLine("Received response from OpenAI API: ", Private(replyText(reply)));
  if (reply.choices.empty()) {
    logLine("No message content found in API response.");
    return turn->completion(false, QStringLiteral("No message content found."), QString());
  }
  const QString content = reply.choices.front().message.content;
  logLine("OpenAI Response: ", Private(content));
  if (reply.usage) chargeUsage(*reply.usage);
  if (!needsWebSearch(content)) return turn->completion(true, content, QString());
  searchInstead(turn);
}

// Why a turn cannot be sent, naming the setting to fill in; none when it can.
std::optional<QString> unsendable(const QString& url, const std::optional<QString>& key) {
  if (url.isEmpty()) return QStringLiteral("No chat service is set: the setting chatCompletionsURL is empty.");
  if (key) return std::nullopt;
  const std::pair<const char*, QString> keySettings[] = {{"encryptedAPIKey", BuildSettings::encryptedAPIKey()},
                                                         {"secretKey", BuildSettings::secretKey()},
                                                         {"iv", BuildSettings::iv()}};
  for (const auto& [name, value] : keySettings)
    if (value.isEmpty()) return QStringLiteral("No service key is set: the setting %1 is empty.").arg(name);
  return QStringLiteral(
      "The service key cannot be read: the settings encryptedAPIKey, secretKey and iv do not decipher it.");
}

} // namespace

void getRRFollowup(const InteractiveSessionData& sessionData, const QString& text, const QString& personality,
                   std::function<void(const std::vector<SearchResultItem>&)> updateSearchResults,
                   ChatCompletion completion, std::function<void(const QString&)> showAlert) {
  auto turn = std::make_shared<Turn>(
      Turn{text, std::move(updateSearchResults), std::move(completion), std::move(showAlert), {}, {}});
  std::vector<ChatInteraction> history = sessionData.chatHistory.get();
  foundation::MainQueue::async([turn, history = std::move(history), personality] {
    const QString url = BuildSettings::chatCompletionsURL();
    const auto key = decryptAPIKeyAES_CBC(BuildSettings::encryptedAPIKey(), BuildSettings::secretKey(),
                                          BuildSettings::iv());
    if (!key) logLine("Failed to decrypt the API key");
    // A turn that cannot be sent is not charged.
    if (const auto reason = unsendable(url, key)) return fail(*turn, *reason, std::nullopt);
    turn->headers.push_back({"Authorization", "Bearer " + *key});
    const std::vector<ChatMessage> messages = prepareMessages(history, turn->text, personality);
    logLine("Sending request to OpenAI API with messages: ", Private(messagesText(messages)));
    turn->body =
        QJsonObject{{"model", "gpt-4o-mini"}, {"messages", jsonMessages(messages)}, {"temperature", 0.2}};

    TokenManager::shared()->decreaseTokenBalance(
        advanceCharge, [turn, url](bool success, const std::optional<foundation::Error>& error) {
          if (success)
            return http::postJSON(url, turn->body, turn->headers,
                                  [turn](const foundation::Result<http::Response>& result) {
                                    answer(turn, result);
                                  });
          if (error) {
            logLine("Failed to decrease token balance: ", error->description());
            return turn->completion(
                false, "Failed to decrease token balance: " + error->localizedDescription(), QString());
          }
          turn->showAlert(monthlyLimitText);
        });
  });
}
