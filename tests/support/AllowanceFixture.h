#pragma once
// Gives the shared token manager a record of `balance` tokens for `user` in
// the container's database, and loads it.

#include "assistant/TokenManager.h"

#include "foundation/Clock.h"

#include <gtest/gtest.h>

inline void loadAllowance(foundation::ManualClock& clock, const QString& user, qint64 balance) {
  cloudkit::CKRecord record("Tokens", cloudkit::CKRecordID{user});
  record.set("userID", user);
  record.set("tokenBalance", balance);
  record.set("lastResetDate", foundation::Date::now());
  bool saved = false;
  cloudkit::CKContainer::defaultContainer().privateCloudDatabase().save(
      record, [&](const auto& stored, const auto&) { saved = stored.has_value(); });
  ASSERT_TRUE(clock.runUntil([&] { return saved; }));
  TokenManager::shared()->setUserID(user);
  bool loaded = false;
  TokenManager::shared()->loadTokenBalance([&](const auto&, const auto&) { loaded = true; });
  ASSERT_TRUE(clock.runUntil([&] { return loaded; }));
}

inline QString currentTestName() {
  return QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
}
