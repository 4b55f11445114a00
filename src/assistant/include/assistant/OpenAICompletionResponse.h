#pragma once
// The part of a chat-completions reply that the web-search query generator
// reads: the choices' messages, shaped as in the chat reply. Every member
// listed is required; the rest of the reply is ignored.

#include "assistant/OpenAIChatResponse.h"

#include <QByteArray>

#include <vector>

struct OpenAICompletionResponse {
  using Choice = OpenAIChatResponse::Choice;

  std::vector<Choice> choices;

  bool operator==(const OpenAICompletionResponse&) const = default;

  static foundation::Result<OpenAICompletionResponse> decoded(const QByteArray& body);
};
