#pragma once
// Web search for the assistant: a chat reply holding the marker word
// (`webSearchMarker`) makes the turn ask the chat service for a search query
// and answer with the web-search service's hits. An empty marker means no
// web search.

#include "assistant/SearchResultItem.h"
#include "store/UserSettings.h"

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Whether the message holds the marker, letter case ignored on both sides.
bool needsWebSearch(const QString& message);

// Answers once, on the main queue, with the query or a text beginning "Error: ".
void generateWebSearchQuery(const QString& question, const UserSettings& userSettings,
                            std::function<void(const QString& queryOrError)> completion);

// The system text of the query generator (the user's name is not in it).
QString queryGeneratorPrompt(const QString& question, const UserSettings& userSettings);

struct WebPageResult {
  std::vector<SearchResultItem> value;
};

// The web-search reply; members not listed are ignored.
struct BingSearchResponse {
  std::optional<WebPageResult> webPages;
  static foundation::Result<BingSearchResponse> decoded(const QByteArray& body);
};

class BingSearchAPI {
public:
  explicit BingSearchAPI(QString apiKey);
  // GET with q, count 10, offset 0, mkt en-US, safesearch Moderate; answers
  // the body whatever the status, or an error, on the main queue.
  void search(const QString& query,
              std::function<void(const foundation::Result<QByteArray>&)> completion) const;

  const QString apiKey;
  const QString searchURL;
};

class SearchManager {
public:
  // The query trimmed of white space, then of double quotes.
  static QString trimmedQuery(const QString& query);
  // Answers once, on the main queue, with the hits; empty on any failure.
  void performWebSearch(const QString& query,
                        std::function<void(const std::vector<SearchResultItem>&)> completion) const;
};
