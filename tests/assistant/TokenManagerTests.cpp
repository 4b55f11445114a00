#include "assistant/TokenManager.h"

#include "foundation/Log.h"

#include <gtest/gtest.h>

TEST(TokenManager, KeepsTheLastIdentifierAndLogsItAsAPrivateValue) {
  TokenManager& manager = TokenManager::shared();
  EXPECT_FALSE(manager.userID.has_value());

  foundation::LogCapture log;
  manager.setUserID("000123.abcdef");
  EXPECT_EQ(manager.userID, "000123.abcdef");
  manager.setUserID("");
  EXPECT_EQ(manager.userID, QString(""));
  EXPECT_EQ(log.lines(),
            (QStringList{"[DEBUG] setUserID: <private: 13 chars>", "[DEBUG] setUserID: <private: 0 chars>"}));
  EXPECT_EQ(&TokenManager::shared(), &manager);
}
