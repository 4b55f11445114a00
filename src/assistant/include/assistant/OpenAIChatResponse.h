#pragma once
// The reply of the chat-completions service. Members other than these are
// ignored; every one is required but "usage", which may be missing or null.

#include "foundation/Error.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

struct OpenAIChatResponse {
  struct Message {
    QString role;
    QString content; // a null content fails the reply
    bool operator==(const Message&) const = default;
  };
  struct Choice {
    Message message;
    bool operator==(const Choice&) const = default;
    static foundation::Result<Choice> decoded(const QJsonValue& json);
  };
  struct Usage {
    qint64 prompt_tokens = 0;
    qint64 completion_tokens = 0;
    qint64 total_tokens = 0;
    bool operator==(const Usage&) const = default;
  };

  QString id;
  QString object;
  qint64 created = 0;
  QString model;
  std::vector<Choice> choices;
  std::optional<Usage> usage;

  bool operator==(const OpenAIChatResponse&) const = default;

  static foundation::Result<OpenAIChatResponse> decoded(const QByteArray& body);
};
