#pragma once
// One AI chat turn: the service key, the message list, a 100-token advance
// from the allowance, the request to the chat-completions service, then a
// charge of the tokens the reply reports. A reply holding the web-search
// marker is answered with web-search hits instead. The history is read,
// never written: the caller appends the turn on success.
//
// Returns at once. Exactly one of these follows, on the main queue:
// `showAlert` with the monthly-limit text (the allowance refused: nothing is
// sent), or `completion` (just after `updateSearchResults` when a search ran).
// A turn that cannot be sent (no endpoint, no readable key) is not charged: it
// completes with a failure naming the setting to fill in.

#include "assistant/InteractiveSessionData.h"
#include "assistant/SearchResultItem.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

using ChatCompletion =
    std::function<void(bool success, const std::optional<QString>& response, const QString& generatedQuery)>;

void getRRFollowup(const InteractiveSessionData& sessionData, const QString& text, const QString& personality,
                   std::function<void(const std::vector<SearchResultItem>&)> updateSearchResults,
                   ChatCompletion completion, std::function<void(const QString&)> showAlert);
