#pragma once
// The chat and search services on 127.0.0.1, recording what they are sent,
// with the settings that point the assistant at them and the keys it sends
// (the enciphered chat key reads "sk-orvel-test-key").

#include "LocalHttpServer.h"

#include "foundation/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

inline constexpr char chatPath[] = "/v1/chat/completions";
inline constexpr char searchPath[] = "/v7.0/search";

// A chat completion whose choices carry `contents` in order, with the usage
// object `usage` (JSON) when one is given.
inline QByteArray chatReply(const QStringList& contents, const char* usage = nullptr) {
  QJsonArray choices;
  for (const QString& content : contents)
    choices.append(QJsonObject{{"index", choices.size()},
                               {"message", QJsonObject{{"role", "assistant"}, {"content", content}}}});
  QJsonObject body{{"id", "chatcmpl-1"},
                   {"object", "chat.completion"},
                   {"created", 1767225600},
                   {"model", "gpt-4o-mini"},
                   {"choices", choices}};
  if (usage) body["usage"] = QJsonDocument::fromJson(usage).object();
  return QJsonDocument(body).toJson();
}

struct LocalServices {
  void answerChat(const QByteArray& body, int status = 200) {
    chat.serve(chatPath, testsupport::HttpAnswer{status, body, "application/json"});
  }
  QList<testsupport::HttpRequest> chatRequests() const { return chat.requestsFor(chatPath); }
  // The content of the last message of the chat request numbered `index`.
  QString lastUserMessage(qsizetype index) const {
    const QJsonArray messages = QJsonDocument::fromJson(chatRequests().at(index).body)["messages"].toArray();
    return messages.last()["content"].toString();
  }

  testsupport::LocalHttpServer chat;
  testsupport::LocalHttpServer search;
  foundation::ScopedSetting chatURL{"chatCompletionsURL", chat.url(chatPath).toString()};
  foundation::ScopedSetting searchURL{"webSearchURL", search.url(searchPath).toString()};
  foundation::ScopedSetting encrypted{"encryptedAPIKey", "oM1vjLL6xBMTOPT+7WKiqcgQLp+zKTh7R6NyPqe0Sj0="};
  foundation::ScopedSetting secret{"secretKey", "0123456789abcdef0123456789abcdef"};
  foundation::ScopedSetting iv{"iv", "fedcba9876543210"};
  foundation::ScopedSetting generatorKey{"queryGeneratorAPIKey", "gen-key"};
  foundation::ScopedSetting subscription{"searchSubscriptionKey", "sub-key"};
};
