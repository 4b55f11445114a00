#include "crypto/AESCBC.h"

#include <gtest/gtest.h>

namespace {

// Made once with the README's command, key text "0123456789abcdef0123456789abcdef"
// and IV text "fedcba9876543210".
const QByteArray keyText = "0123456789abcdef0123456789abcdef";
const QByteArray ivText = "fedcba9876543210";

QByteArray base64(const char* text) { return QByteArray::fromBase64(text); }

struct DecryptCase {
  const char* name;
  QByteArray data;
  QByteArray key;
  QByteArray iv;
  std::variant<QByteArray, crypto::CryptorStatus> expected;
};

void PrintTo(const DecryptCase& example, std::ostream* out) { *out << example.name; }

class AESCBCDecryptTest : public testing::TestWithParam<DecryptCase> {};

TEST_P(AESCBCDecryptTest, GivesThePlaintextOrTheStatus) {
  const DecryptCase& example = GetParam();
  EXPECT_EQ(crypto::aesCBCDecrypt(example.data, example.key, example.iv), example.expected);
}

const QByteArray shortKey = base64("oM1vjLL6xBMTOPT+7WKiqcgQLp+zKTh7R6NyPqe0Sj0=");
const QByteArray blockLong = base64("1VFJCLzFXnrEAcBQppAgpQ7mLNqEH5C3dHJ2N8+mtbY=");

QByteArray withLastByteFlipped(QByteArray data) {
  data.back() = char(data.back() ^ 0x01);
  return data;
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, AESCBCDecryptTest,
    testing::Values(
        DecryptCase{"two blocks", shortKey, keyText, ivText, QByteArray("sk-orvel-test-key")},
        DecryptCase{"a whole padding block", blockLong, keyText, ivText, QByteArray("0123456789ABCDEF")},
        DecryptCase{"only padding", base64("BJiXSBVu/WANms7iJn3Mww=="), keyText, ivText, QByteArray("")},
        DecryptCase{"the key text read as hex digits is another key", shortKey,
                    QByteArray::fromHex(keyText + keyText), ivText, crypto::decodeError},
        DecryptCase{"a damaged last block", withLastByteFlipped(shortKey), keyText, ivText,
                    crypto::decodeError},
        DecryptCase{"a key of 31 bytes", shortKey, keyText.left(31), ivText, crypto::paramError},
        DecryptCase{"a key of 33 bytes", shortKey, keyText + "x", ivText, crypto::paramError},
        DecryptCase{"an IV of 15 bytes", shortKey, keyText, ivText.left(15), crypto::paramError},
        DecryptCase{"not whole blocks", shortKey.left(31), keyText, ivText, crypto::alignmentError},
        DecryptCase{"no data", QByteArray(), keyText, ivText, crypto::alignmentError}));

} // namespace
