#pragma once
// The part of a chat-completions reply that the web-search query generator
// reads: the choices' messages. Every member listed is required; the rest of
// the reply is ignored.

#include "foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct OpenAICompletionResponse {
  struct Choice {
    struct Message {
      QString role;
      QString content;
      bool operator==(const Message&) const = default;
    };
    Message message;
    bool operator==(const Choice&) const = default;
  };

  std::vector<Choice> choices;

  bool operator==(const OpenAICompletionResponse&) const = default;

  static foundation::Result<OpenAICompletionResponse> decoded(const QByteArray& body);
};
