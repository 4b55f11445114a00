#include "assistant/OpenAIChatResponse.h"

#include "foundation/JSONDecoding.h"

namespace {

using Response = OpenAIChatResponse;

foundation::Result<Response::Message> chatMessage(const QJsonValue& json) {
  foundation::json::ObjectReader read(json);
  auto role = read.string("role");
  auto content = read.string("content");
  if (read.error()) return *read.error();
  return Response::Message{*role, *content};
}

foundation::Result<Response::Usage> usage(const QJsonValue& json) {
  foundation::json::ObjectReader read(json);
  auto promptTokens = read.integer("prompt_tokens");
  auto completionTokens = read.integer("completion_tokens");
  auto totalTokens = read.integer("total_tokens");
  if (read.error()) return *read.error();
  return Response::Usage{*promptTokens, *completionTokens, *totalTokens};
}

foundation::Result<Response> response(const QJsonValue& json) {
  foundation::json::ObjectReader read(json);
  auto id = read.string("id");
  auto object = read.string("object");
  auto created = read.integer("created");
  auto model = read.string("model");
  auto choices = read.array("choices", Response::Choice::decoded);
  auto decodedUsage = read.optionalObject("usage", usage);
  if (read.error()) return *read.error();
  return Response{*id, *object, *created, *model, std::move(*choices), *decodedUsage};
}

} // namespace

foundation::Result<OpenAIChatResponse::Choice> OpenAIChatResponse::Choice::decoded(const QJsonValue& json) {
  foundation::json::ObjectReader read(json);
  auto decodedMessage = read.object("message", chatMessage);
  if (read.error()) return *read.error();
  return Choice{*decodedMessage};
}

foundation::Result<OpenAIChatResponse> OpenAIChatResponse::decoded(const QByteArray& body) {
  return foundation::json::decodeDocument(body, response);
}
