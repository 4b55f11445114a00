#pragma once
// The assistant's service settings (orvel.conf or ORVEL_<NAME>, see
// foundation/Settings.h). Keys have no default and never reach a log line.

#include <QString>

namespace BuildSettings {

QString chatCompletionsURL(); // default "https://api.openai.com/v1/chat/completions"
QString webSearchURL();       // default "https://api.bing.microsoft.com/v7.0/search"
QString webSearchMarker();    // empty: no web search
QString encryptedAPIKey();
QString secretKey();
QString iv();
QString queryGeneratorAPIKey();
QString searchSubscriptionKey();

} // namespace BuildSettings
