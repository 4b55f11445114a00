#include "assistant/BuildSettings.h"

#include "foundation/Settings.h"

namespace BuildSettings {

using foundation::Settings::value;

QString chatCompletionsURL() {
  return value(QStringLiteral("chatCompletionsURL"),
               QStringLiteral("https://api.openai.com/v1/chat/completions"));
}
QString webSearchURL() {
  return value(QStringLiteral("webSearchURL"), QStringLiteral("https://api.bing.microsoft.com/v7.0/search"));
}
QString webSearchMarker() { return value(QStringLiteral("webSearchMarker")); }
QString encryptedAPIKey() { return value(QStringLiteral("encryptedAPIKey")); }
QString secretKey() { return value(QStringLiteral("secretKey")); }
QString iv() { return value(QStringLiteral("iv")); }
QString queryGeneratorAPIKey() { return value(QStringLiteral("queryGeneratorAPIKey")); }
QString searchSubscriptionKey() { return value(QStringLiteral("searchSubscriptionKey")); }

} // namespace BuildSettings
