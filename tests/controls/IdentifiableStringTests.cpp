#include "controls/IdentifiableString.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

TEST(IdentifiableStringTest, ValuesOfTheSameTextAreEqualButHaveTheirOwnIdentity) {
  const IdentifiableString first(QStringLiteral("Gratitude")), second(QStringLiteral("Gratitude"));
  EXPECT_EQ(first, second);
  EXPECT_NE(first.id, second.id);
  EXPECT_FALSE(first.id.isNull());
  EXPECT_NE(first, IdentifiableString(QStringLiteral("gratitude")));

  const IdentifiableString copy = first;
  EXPECT_EQ(copy.id, first.id) << "a copy is the same item";
  EXPECT_EQ(std::unordered_set<IdentifiableString>({first, second}).size(), 1u) << "equal values hash alike";
}

} // namespace
