#include "assistant/OpenAICompletionResponse.h"

#include "foundation/JSONDecoding.h"

namespace {

foundation::Result<OpenAICompletionResponse> response(const QJsonValue& json) {
  foundation::json::ObjectReader read(json);
  auto choices = read.array("choices", OpenAICompletionResponse::Choice::decoded);
  if (read.error()) return *read.error();
  return OpenAICompletionResponse{std::move(*choices)};
}

} // namespace

foundation::Result<OpenAICompletionResponse> OpenAICompletionResponse::decoded(const QByteArray& body) {
  return foundation::json::decodeDocument(body, response);
}
