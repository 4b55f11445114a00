#include "assistant/ServiceKey.h"

#include "foundation/Log.h"

#include <gtest/gtest.h>

namespace {

// Made once with the README's command, key text "0123456789abcdef0123456789abcdef"
// and IV text "fedcba9876543210" unless a case says otherwise.
const QString keyText = "0123456789abcdef0123456789abcdef";
const QString ivText = "fedcba9876543210";
const QString serviceKey = "oM1vjLL6xBMTOPT+7WKiqcgQLp+zKTh7R6NyPqe0Sj0="; // "sk-orvel-test-key"

struct KeyCase {
  const char* name;
  QString encrypted;
  QString key;
  QString iv;
  std::optional<QString> expected;
  QStringList log;
};

void PrintTo(const KeyCase& example, std::ostream* out) { *out << example.name; }

class DecryptAPIKeyTest : public testing::TestWithParam<KeyCase> {};

TEST_P(DecryptAPIKeyTest, GivesTheKeyOrLogsWhyNot) {
  const KeyCase& example = GetParam();
  foundation::LogCapture log;
  EXPECT_EQ(decryptAPIKeyAES_CBC(example.encrypted, example.key, example.iv), example.expected);
  EXPECT_EQ(log.lines(), example.log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecryptAPIKeyTest,
    testing::Values(
        KeyCase{"the key", serviceKey, keyText, ivText, QString("sk-orvel-test-key"), {}},
        KeyCase{"key text taken as UTF-8 bytes",
                "U7McGvsig/FTvZ15iLj+ag==",
                QString(16, QChar(0xE9)),
                ivText,
                QString("sk-accented"),
                {}},
        KeyCase{"key text of 31 bytes",
                serviceKey,
                keyText.left(31),
                ivText,
                std::nullopt,
                {"Invalid key or IV"}},
        KeyCase{
            "key text of 33 bytes", serviceKey, keyText + "0", ivText, std::nullopt, {"Invalid key or IV"}},
        KeyCase{
            "IV text of 17 bytes", serviceKey, keyText, ivText + "0", std::nullopt, {"Invalid key or IV"}},
        KeyCase{"no settings", "", "", "", std::nullopt, {"Invalid key or IV"}},
        KeyCase{"a line break in the Base64 text",
                serviceKey.left(20) + "\n" + serviceKey.mid(20),
                keyText,
                ivText,
                std::nullopt,
                {"Invalid encrypted key format"}},
        KeyCase{"Base64 without its padding",
                serviceKey.chopped(1),
                keyText,
                ivText,
                std::nullopt,
                {"Invalid encrypted key format"}},
        KeyCase{"a character outside the alphabet",
                "*" + serviceKey.mid(1),
                keyText,
                ivText,
                std::nullopt,
                {"Invalid encrypted key format"}},
        KeyCase{"another key text",
                serviceKey,
                keyText.toUpper(),
                ivText,
                std::nullopt,
                {"AES-CBC decryption failed with status: -4304", "Decryption failed"}},
        KeyCase{"not whole blocks",
                "AAAAAAAA",
                keyText,
                ivText,
                std::nullopt,
                {"AES-CBC decryption failed with status: -4303", "Decryption failed"}},
        KeyCase{
            "plaintext that is not UTF-8", "eupDmEM3YZcLsHKa9oL9uw==", keyText, ivText, std::nullopt, {}}));

} // namespace
