/*
 * Checks how the chat reply, search hit and chat turn records are decoded, encoded and compared.
 * The reply tests start from one full JSON body, and replyWith derives variants of it that differ
 * in a single member, so a failure points at that member. Bad replies run through a parameterized
 * test that expects an error value with a domain, a code and a message ending. The same bodies are
 * then given to the smaller completion record to show how much less it demands.
 */
#include "assistant/ChatInteraction.h"
#include "assistant/OpenAIChatResponse.h"
#include "assistant/OpenAICompletionResponse.h"
#include "assistant/SearchResultItem.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// A chat-completions reply as the service sends it, with members the records
// do not keep.
const QByteArray fullReply = R"({
  "id": "chatcmpl-9x7",
  "object": "chat.completion",
  "created": 1719571200,
  "model": "gpt-4o-mini-2024-07-18",
  "system_fingerprint": "fp_0ba0d124f1",
  "choices": [
    {"index": 0, "logprobs": null, "finish_reason": "stop",
     "message": {"role": "assistant", "content": "What made today feel long?", "refusal": null}},
    {"index": 1, "finish_reason": "stop", "message": {"role": "assistant", "content": ""}}
  ],
  "usage": {"prompt_tokens": 812, "completion_tokens": 9, "total_tokens": 821,
            "prompt_tokens_details": {"cached_tokens": 0}}
})";

// Parses the full reply afresh on each call, so variants never build on one another.
QByteArray replyWith(const QString& member, const QJsonValue& value) {
  QJsonObject reply = QJsonDocument::fromJson(fullReply).object();
  // An undefined value removes the member, while QJsonValue::Null keeps it with a JSON null. The
  // usage test needs both forms.
  if (value.isUndefined())
    reply.remove(member);
  else
    reply[member] = value;
  return QJsonDocument(reply).toJson();
}

TEST(OpenAIChatResponse, DecodesTheMembersItKeeps) {
  const auto decoded = OpenAIChatResponse::decoded(fullReply);

  ASSERT_TRUE(decoded) << decoded.error().message.toStdString();
  // The second choice stays in the list although its content is empty: an empty string is a value,
  // whereas a null content makes decoding fail.
  const OpenAIChatResponse expected{"chatcmpl-9x7",
                                    "chat.completion",
                                    1719571200,
                                    "gpt-4o-mini-2024-07-18",
                                    {{{"assistant", "What made today feel long?"}}, {{"assistant", ""}}},
                                    OpenAIChatResponse::Usage{812, 9, 821}};
  EXPECT_EQ(decoded.value(), expected);
}

TEST(OpenAIChatResponse, UsageMayBeMissingOrNullAndChoicesEmpty) {
  const struct {
    const char* name;
    QByteArray body;
  } cases[] = {
      {"no usage", replyWith("usage", QJsonValue::Undefined)},
      {"null usage", replyWith("usage", QJsonValue::Null)},
  };
  // A missing and a null usage must look the same to callers, and neither may disturb the choices,
  // of which the full reply has two.
  for (const auto& c : cases) {
    const auto decoded = OpenAIChatResponse::decoded(c.body);
    ASSERT_TRUE(decoded) << c.name;
    EXPECT_FALSE(decoded.value().usage) << c.name;
    EXPECT_EQ(decoded.value().choices.size(), 2u) << c.name;
  }
  // An empty list still decodes, so whoever reads the first choice has to check for one.
  const auto noChoices = OpenAIChatResponse::decoded(replyWith("choices", QJsonArray()));
  ASSERT_TRUE(noChoices);
  EXPECT_TRUE(noChoices.value().choices.empty());
}

// One bad body with the error expected for it. The name also becomes part of the test's name, so
// it must be unique and hold only letters, digits and underscores.
struct Failure {
  const char* name;
  QByteArray body;
  int code;
  QString message;
};

// GoogleTest finds this overload by the argument's type and prints the short name instead of
// dumping the struct with its body.
void PrintTo(const Failure& failure, std::ostream* os) { *os << failure.name; }

class ChatReplyFailureTest : public testing::TestWithParam<Failure> {};

TEST_P(ChatReplyFailureTest, IsAnErrorValueNamingTheMember) {
  const auto decoded = OpenAIChatResponse::decoded(GetParam().body);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error().domain, "NSCocoaErrorDomain");
  EXPECT_EQ(decoded.error().code, GetParam().code);
  // Only the ending is compared, so the wording before the key may change. The empty message of
  // NotJson matches any text, which leaves domain and code as its real check.
  EXPECT_TRUE(decoded.error().message.endsWith(GetParam().message)) << decoded.error().message.toStdString();
}

// Here the key is present but null, and the expected error is the same as for an absent key.
const QByteArray nullContent =
    R"({"id": "a", "object": "chat.completion", "created": 1, "model": "m",
        "choices": [{"message": {"role": "assistant", "content": null}}]})";
// Usage is optional only as a whole: once the object is there, total_tokens is required as well.
const QByteArray partialUsage =
    R"({"id": "a", "object": "chat.completion", "created": 1, "model": "m", "choices": [],
        "usage": {"prompt_tokens": 1, "completion_tokens": 2}})";

// The codes fall into three groups: 4865 for a required member that is absent or null, 4864 for
// one of the wrong kind, and 3840 for a body that is not JSON or whose root is not an object. A
// created time of 1.5 counts as the wrong kind, as does the right number written as text.
INSTANTIATE_TEST_SUITE_P(
    Replies, ChatReplyFailureTest,
    testing::Values(
        Failure{"NullContent", nullContent, 4865, "(key \"content\" not found)"},
        Failure{"NoId", replyWith("id", QJsonValue::Undefined), 4865, "(key \"id\" not found)"},
        Failure{"NoObject", replyWith("object", QJsonValue::Undefined), 4865, "(key \"object\" not found)"},
        Failure{"NoCreated", replyWith("created", QJsonValue::Undefined), 4865,
                "(key \"created\" not found)"},
        Failure{"NoModel", replyWith("model", QJsonValue::Undefined), 4865, "(key \"model\" not found)"},
        Failure{"PartialUsage", partialUsage, 4865, "(key \"total_tokens\" not found)"},
        Failure{"FractionalCreated", replyWith("created", 1.5), 4864, "(key \"created\")"},
        Failure{"TextCreated", replyWith("created", "1719571200"), 4864, "(key \"created\")"},
        Failure{"ChoicesNotAList", replyWith("choices", QJsonObject()), 4864, "(key \"choices\")"},
        Failure{"NotJson", "<html>502 Bad Gateway</html>", 3840, ""},
        Failure{"RootIsAList", "[]", 3840, "(the root is not an object)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpenAICompletionResponse, ReadsOnlyTheChoices) {
  const QByteArray choicesOnly =
      R"({"choices": [{"message": {"role": "assistant", "content": "journaling tips"}}]})";
  // The body with choices alone decodes here but is refused by the full record below, which also
  // needs id, object, created and model.
  for (const QByteArray& body : {fullReply, choicesOnly}) {
    const auto decoded = OpenAICompletionResponse::decoded(body);
    ASSERT_TRUE(decoded);
    EXPECT_FALSE(decoded.value().choices.empty());
  }
  EXPECT_FALSE(OpenAIChatResponse::decoded(choicesOnly)) << "the full reply needs its other members";
  EXPECT_FALSE(OpenAICompletionResponse::decoded(R"({"id": "a"})"));
  // Reading less does not mean reading loosely: a choice whose content is null is still an error.
  EXPECT_FALSE(OpenAICompletionResponse::decoded(nullContent));
}

TEST(SearchResultItem, EncodesAndDecodesItsThreeMembers) {
  const SearchResultItem hit{"Journaling", "Writing every day helps.", "https://example.org/journal"};
  // The url serves as the identity, so two hits with the same url share an id even if their names
  // differ.
  EXPECT_EQ(hit.id(), hit.url);
  EXPECT_EQ(hit.encoded(), (QJsonObject{{"name", "Journaling"},
                                        {"snippet", "Writing every day helps."},
                                        {"url", "https://example.org/journal"}}));

  // An unknown member is ignored, and the decoded hit still equals the one it came from.
  QJsonObject withMore = hit.encoded();
  withMore["dateLastCrawled"] = "2024-06-01T00:00:00Z";
  const auto decoded = SearchResultItem::decoded(withMore);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded.value(), hit);

  QJsonObject noSnippet = hit.encoded();
  noSnippet.remove("snippet");
  const auto failed = SearchResultItem::decoded(noSnippet);
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().message.endsWith("(key \"snippet\" not found)"));
  // A JSON value that is no object at all gives an error too.
  EXPECT_FALSE(SearchResultItem::decoded(QJsonValue("https://example.org")));
}

// Equality looks at question, answer and time but not at the hits, so comparing two turns cannot
// reveal that their search results changed.
TEST(ChatInteraction, TurnsWithTheSameQuestionAnswerAndTimeAreEqualWhateverTheirHits) {
  const foundation::Date time = foundation::Date::since1970(1719571200);
  const ChatInteraction turn{"How was today?", "Long.", time, {}};
  const SearchResultItem hit{"a", "b", "https://example.org"};
  EXPECT_EQ(turn, (ChatInteraction{"How was today?", "Long.", time, {hit}}));
  EXPECT_NE(turn, (ChatInteraction{"How was today?", "Long.", time.addingTimeInterval(1), {}}));
  EXPECT_NE(turn, (ChatInteraction{"How was today?", "Short.", time, {}}));
}

} // namespace
