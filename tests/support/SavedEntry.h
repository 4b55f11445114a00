#pragma once
// Saves an entry through the shared journal store, as the editor does, and
// returns what the store saved: the entry with the identifier and calendar it
// was given (an empty entry, with a test failure, when the store refused it).

#include "store/AuthorizationManager.h"

#include "foundation/Clock.h"

#include <gtest/gtest.h>

#include <optional>

namespace testsupport {

inline DiaryEntry savedThroughSharedStore(foundation::ManualClock& clock, const DiaryEntry& entry) {
  std::optional<DiaryEntry> saved;
  AuthorizationManager::shared()->saveEntry(entry, [&](foundation::Result<DiaryEntry> result) {
    if (result.ok()) saved = result.value();
  });
  clock.runUntilIdle();
  EXPECT_TRUE(saved);
  return saved.value_or(DiaryEntry{});
}

} // namespace testsupport
