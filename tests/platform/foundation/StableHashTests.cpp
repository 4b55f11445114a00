#include "foundation/StableHash.h"

#include <QByteArray>
#include <gtest/gtest.h>

using foundation::xxh64;

// The published values of XXH64: inputs below and above one 32-byte stripe,
// and with tails of 8, 4 and single bytes.
TEST(StableHash, GivesThePublishedValuesOfXXH64) {
  const struct {
    QByteArray input;
    quint64 hash;
  } cases[] = {
      {"", 0xEF46DB3751D8E999ULL},
      {"a", 0xD24EC4F1A98C6E5BULL},
      {"abc", 0x44BC2CF5AD770999ULL},
      {"Nobody inspects the spammish repetition", 0xFBCEA83C8A378BF1ULL},
      {"The quick brown fox jumps over the lazy dog", 0x0B242D361FDA71BCULL},
  };
  for (const auto& c : cases) EXPECT_EQ(xxh64(c.input), c.hash) << c.input.toStdString();
}
