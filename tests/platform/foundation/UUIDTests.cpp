#include "foundation/UUID.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(UUID, StringsAreUpperCaseRandomVersion4WithoutBraces) {
  const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
  const QString first = foundation::uuidString();
  const QString second = foundation::uuidString();
  EXPECT_TRUE(form.match(first).hasMatch()) << first.toStdString();
  EXPECT_TRUE(form.match(second).hasMatch()) << second.toStdString();
  EXPECT_NE(first, second);
}
