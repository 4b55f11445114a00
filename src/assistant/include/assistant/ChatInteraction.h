#pragma once
// One turn of an AI chat.

#include "assistant/SearchResultItem.h"
#include "foundation/Date.h"

#include <QString>

#include <vector>

struct ChatInteraction {
  QString question;
  QString response;
  foundation::Date timestamp;                  // when the turn joined the history
  std::vector<SearchResultItem> searchResults; // the hits held when the turn was added

  // The same question, response and time; the hits do not count.
  bool operator==(const ChatInteraction& other) const {
    return question == other.question && response == other.response && timestamp == other.timestamp;
  }
};
