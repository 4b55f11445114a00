#include "assistant/TokenManager.h"

#include "store/SettingsManager.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using cloudkit::CKRecord;
using cloudkit::CKRecordID;
using foundation::Date;
using foundation::Error;

struct Done {
  bool success = false;
  std::optional<Error> error;
};

struct Loaded {
  std::optional<qint64> balance;
  std::optional<Error> error;
};

// A token manager on a database and a key-value store of its own, on the
// manual clock (2026-01-01 00:00 UTC) in Berlin's calendar.
class TokenManagerTest : public testing::Test {
protected:
  TokenManagerTest() : keyValues(foundation::Paths::dataDirectory() + "/cloud/" + testName() + "-kv.json") {}

  static QString testName() {
    return QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
  }

  std::shared_ptr<TokenManager> makeManager() { return std::make_shared<TokenManager>(container, keyValues); }

  static Date daysAgo(int days, Date from = Date::now()) {
    return *foundation::Calendar::current().dateByAdding(foundation::Calendar::Component::day, -days, from);
  }

  void seed(const QString& name, const QString& user, std::optional<qint64> balance,
            std::optional<Date> reset) {
    CKRecord record("Tokens", CKRecordID{name});
    record.set("userID", user);
    if (balance) record.set("tokenBalance", *balance);
    if (reset) record.set("lastResetDate", *reset);
    bool saved = false;
    database.save(record, [&](const std::optional<CKRecord>& stored, const std::optional<Error>&) {
      saved = stored.has_value();
    });
    ASSERT_TRUE(clock.runUntil([&] { return saved; }));
  }

  std::optional<CKRecord> stored(const QString& name) {
    std::optional<std::optional<CKRecord>> fetched;
    database.fetch(CKRecordID{name}, [&](const std::optional<CKRecord>& record, const std::optional<Error>&) {
      fetched = record;
    });
    EXPECT_TRUE(clock.runUntil([&] { return fetched.has_value(); }));
    return fetched.value_or(std::nullopt);
  }

  std::vector<CKRecord> recordsOf(const QString& user) {
    std::optional<std::vector<CKRecord>> found;
    database.perform({"Tokens", "userID", user}, [&](const std::vector<CKRecord>& records,
                                                     const std::optional<Error>&) { found = records; });
    EXPECT_TRUE(clock.runUntil([&] { return found.has_value(); }));
    return found.value_or(std::vector<CKRecord>{});
  }

  Loaded load() {
    std::optional<Loaded> outcome;
    manager->loadTokenBalance([&](const std::optional<qint64>& balance, const std::optional<Error>& error) {
      outcome = Loaded{balance, error};
    });
    EXPECT_TRUE(clock.runUntil([&] { return outcome.has_value(); }));
    settle();
    return outcome.value_or(Loaded{});
  }

  Done charge(qint64 amount) {
    std::optional<Done> outcome;
    manager->decreaseTokenBalance(amount, [&](bool success, const std::optional<Error>& error) {
      outcome = Done{success, error};
    });
    EXPECT_TRUE(clock.runUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(Done{});
  }

  Done deleteAccount() {
    std::optional<Done> outcome;
    manager->deleteAccount([&](bool success, const std::optional<Error>& error) {
      outcome = Done{success, error};
    });
    EXPECT_TRUE(clock.runUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(Done{});
  }

  // Lets work started by a completion (a record's creation, a reset's update) finish.
  void settle() {
    for (int i = 0; i < 20; ++i) clock.runUntil([] { return false; }, 0.01);
  }

  foundation::ManualClock clock;
  foundation::ScopedCalendarPreferences preferences{foundation::Locale("en_US"),
                                                    foundation::TimeZone("Europe/Berlin")};
  cloudkit::CKContainer container{testName()};
  cloudkit::CKDatabase database = container.privateCloudDatabase();
  kvstore::UbiquitousKeyValueStore keyValues;
  std::shared_ptr<TokenManager> manager = makeManager();
};

TEST_F(TokenManagerTest, AChargeIsRefusedWhenTheBalanceWouldFallBelowOne) {
  struct Case {
    qint64 balance;
    bool accepted;
    qint64 after;
  };
  for (const Case& example : {Case{100, false, 100}, Case{101, true, 1}}) {
    SCOPED_TRACE(example.balance);
    const QString user = "user-" + QString::number(example.balance);
    seed("R" + QString::number(example.balance), user, example.balance, Date::now());
    manager->setUserID(user);
    ASSERT_EQ(load().balance, example.balance);
    manager->showAlert = false;

    const Done done = charge(100);
    EXPECT_EQ(done.success, example.accepted);
    EXPECT_FALSE(done.error.has_value());
    EXPECT_EQ(manager->showAlert.get(), !example.accepted);
    EXPECT_EQ(manager->tokenBalance.get(), example.after);
    EXPECT_EQ(stored("R" + QString::number(example.balance))->int64("tokenBalance"), example.after);
  }
  // Only an update writes the profile's copy.
  EXPECT_EQ(SettingsManager::shared()->userSettings->tokenBalance, 1);
  EXPECT_EQ(SettingsManager::shared()->load().tokenBalance, 1);
}

TEST_F(TokenManagerTest, ANegativeChargeIsRefusedWithAnError) {
  seed("R", "user", 4900, Date::now());
  manager->setUserID("user");
  ASSERT_EQ(load().balance, 4900);
  for (const qint64 amount : {qint64(-90000), std::numeric_limits<qint64>::min()}) {
    SCOPED_TRACE(amount);
    const Done done = charge(amount);
    EXPECT_FALSE(done.success);
    EXPECT_TRUE(done.error.has_value());
    EXPECT_FALSE(manager->showAlert.get());
    EXPECT_EQ(manager->tokenBalance.get(), 4900);
    EXPECT_EQ(stored("R")->int64("tokenBalance"), 4900);
  }
}

TEST_F(TokenManagerTest, AChargeBeforeAnyLoadIsRefusedAndRaisesTheAlert) {
  const Done done = charge(1);
  EXPECT_FALSE(done.success);
  EXPECT_FALSE(done.error.has_value());
  EXPECT_TRUE(manager->showAlert.get());

  // A balance without a known record: the update cannot run.
  manager->showAlert = false;
  manager->tokenBalance = 500;
  foundation::LogCapture log;
  EXPECT_FALSE(charge(100).success);
  EXPECT_FALSE(manager->showAlert.get());
  EXPECT_EQ(manager->tokenBalance.get(), 500);
  EXPECT_TRUE(log.contains("[DEBUG] updateTokenBalance: No recordID; cannot update."));
}

TEST_F(TokenManagerTest, ALoadResetsTheBalanceThirtyCalendarDaysAfterTheLastResetNotTwentyNine) {
  struct Case {
    int daysAgo;
    qint64 balance;
  };
  for (const Case& example : {Case{29, 2500}, Case{30, 100000}}) {
    SCOPED_TRACE(example.daysAgo);
    const QString name = "R" + QString::number(example.daysAgo);
    seed(name, name, 2500, daysAgo(example.daysAgo));
    manager = makeManager();
    manager->setUserID(name);
    foundation::LogCapture log;
    EXPECT_EQ(load().balance, example.balance);
    EXPECT_EQ(stored(name)->int64("tokenBalance"), example.balance);
    const bool reset = example.balance == 100000;
    EXPECT_EQ(manager->lastResetDate.get(), reset ? Date::now() : daysAgo(example.daysAgo));
    EXPECT_EQ(stored(name)->date("lastResetDate"), manager->lastResetDate.get());
    EXPECT_EQ(log.contains("[DEBUG] checkAndResetTokenBalance: Token balance reset to 100,000."), reset);
  }
}

TEST_F(TokenManagerTest, MissingFieldsReadAsNoBalanceAndNoResetDate) {
  seed("NoBalance", "a", std::nullopt, daysAgo(3));
  manager->setUserID("a");
  EXPECT_EQ(load().balance, 0);

  seed("NoReset", "b", 5000, std::nullopt);
  manager->setUserID("b");
  EXPECT_EQ(load().balance, 5000);
  clock.advance(400 * 86400.0);
  EXPECT_TRUE(charge(100).success);
  EXPECT_EQ(manager->lastResetDate.get(), std::nullopt);
  EXPECT_EQ(stored("NoReset")->int64("tokenBalance"), 4900);
  EXPECT_EQ(stored("NoReset")->date("lastResetDate"), std::nullopt);
}

TEST_F(TokenManagerTest, UsesTheFirstOfDuplicateRecordsAndDeletesNothing) {
  seed("First", "dup", 700, Date::now());
  seed("Second", "dup", 900, Date::now());
  manager->setUserID("dup");
  foundation::LogCapture log;
  EXPECT_EQ(load().balance, 700);
  EXPECT_EQ(manager->recordID(), CKRecordID{"First"});
  EXPECT_TRUE(log.contains("[DEBUG] loadTokenBalance: Found 2 record(s) for userID <private: 3 chars>"));
  EXPECT_TRUE(log.contains(
      "[DEBUG] loadTokenBalance: WARNING: Duplicate token records found for userID <private: 3 chars>"));
  EXPECT_EQ(recordsOf("dup").size(), 2u);
  // A second load answers from the record it knows.
  EXPECT_EQ(load().balance, 700);
  EXPECT_TRUE(log.contains("[DEBUG] loadTokenBalance: Already loaded with recordID: First, balance: 700"));
}

TEST_F(TokenManagerTest, ANewUserGetsARecordSeededFromThePreviousDeletionOrTheProfileCopy) {
  struct Case {
    const char* name;
    std::optional<int> deletedDaysAgo;
    qint64 profileCopy;
    qint64 balance;
  };
  for (const Case& example :
       {Case{"no deletion, profile copy", std::nullopt, 4242, 4242},
        Case{"no deletion, empty profile copy", std::nullopt, 0, 100000},
        Case{"deleted 29 days ago", 29, 4242, 0}, Case{"deleted 30 days ago", 30, 0, 100000},
        Case{"deleted in the future", -1, 4242, 0}}) {
    SCOPED_TRACE(example.name);
    UserSettings profile = SettingsManager::shared()->userSettings.get();
    profile.tokenBalance = example.profileCopy;
    SettingsManager::shared()->userSettings = profile;
    std::optional<Date> deletion;
    if (example.deletedDaysAgo) {
      deletion = daysAgo(*example.deletedDaysAgo);
      keyValues.set(deletion->timeIntervalSince1970(), "lastAccountDeletionDate");
    } else {
      keyValues.removeObject("lastAccountDeletionDate");
    }
    const QString user = QString::fromUtf8(example.name);
    manager->setUserID(user);
    const Loaded loaded = load();
    EXPECT_EQ(loaded.balance, std::nullopt);
    EXPECT_FALSE(loaded.error.has_value());
    EXPECT_EQ(manager->tokenBalance.get(), example.balance);
    const Date reset = example.balance == 0 ? *deletion : Date::now();
    EXPECT_EQ(manager->lastResetDate.get(), reset);
    const std::vector<CKRecord> records = recordsOf(user);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(manager->recordID(), records.front().recordID());
    EXPECT_EQ(records.front().recordID().recordName.size(), 36);
    EXPECT_EQ(records.front().recordID().recordName, records.front().recordID().recordName.toUpper());
    EXPECT_EQ(records.front().int64("tokenBalance"), example.balance);
    EXPECT_EQ(records.front().date("lastResetDate"), reset);
    EXPECT_EQ(SettingsManager::shared()->userSettings->tokenBalance, example.profileCopy);
  }
}

TEST_F(TokenManagerTest, DeletingRemembersTheTimeAndASecondDeleteFindsNoRecord) {
  seed("Mine", "me", 800, Date::now());
  manager->setUserID("me");
  load();
  clock.advance(3600);
  foundation::LogCapture log;
  const Done deleted = deleteAccount();
  EXPECT_TRUE(deleted.success);
  EXPECT_FALSE(stored("Mine").has_value());
  EXPECT_EQ(keyValues.object("lastAccountDeletionDate"), QJsonValue(Date::now().timeIntervalSince1970()));
  EXPECT_EQ(manager->recordID(), std::nullopt);
  EXPECT_EQ(manager->tokenBalance.get(), 800);
  EXPECT_TRUE(log.contains(
      "[DEBUG] deleteAccount: Account deleted. Deletion timestamp stored: 2026-01-01 01:00:00 +0000"));

  const Done again = deleteAccount();
  EXPECT_FALSE(again.success);
  EXPECT_FALSE(again.error.has_value());

  // The record made again right after starts empty, from the deletion time.
  EXPECT_EQ(load().balance, std::nullopt);
  EXPECT_EQ(manager->tokenBalance.get(), 0);
  EXPECT_TRUE(log.contains("[DEBUG] initializeNewUser: deletionTimestamp = 1767229200.0"));
  EXPECT_TRUE(log.contains(
      "[DEBUG] initializeNewUser: Recent deletion detected (0 day(s) ago); setting balance to 0"));

  manager->clearDeletionTimestamp();
  EXPECT_EQ(keyValues.object("lastAccountDeletionDate"), std::nullopt);
}

TEST_F(TokenManagerTest, DaysUntilResetCountsWholeDaysToThirtyDaysAfterTheReset) {
  EXPECT_EQ(manager->daysUntilReset(), std::nullopt);
  manager->lastResetDate = Date::now();
  clock.advance(1);
  EXPECT_EQ(manager->daysUntilReset(), 29);
  manager->lastResetDate = daysAgo(31);
  EXPECT_EQ(manager->daysUntilReset(), -1);
}

TEST_F(TokenManagerTest, AnotherUserForgetsTheRecordBalanceAndResetDate) {
  seed("A", "alice", 3000, Date::now());
  seed("B", "bob", 7000, daysAgo(2));
  manager->setUserID("alice");
  load();
  manager->setUserID("alice");
  EXPECT_EQ(manager->recordID(), CKRecordID{"A"});

  manager->setUserID("bob");
  EXPECT_EQ(manager->recordID(), std::nullopt);
  EXPECT_EQ(manager->tokenBalance.get(), 0);
  EXPECT_EQ(manager->lastResetDate.get(), std::nullopt);
  EXPECT_EQ(load().balance, 7000);
  EXPECT_EQ(manager->recordID(), CKRecordID{"B"});

  // Signed out: nothing of bob's is charged or loaded.
  manager->setUserID("");
  EXPECT_FALSE(charge(100).success);
  foundation::LogCapture log;
  EXPECT_EQ(load().balance, std::nullopt);
  EXPECT_TRUE(log.contains("[DEBUG] loadTokenBalance: Missing userID"));
  EXPECT_EQ(stored("B")->int64("tokenBalance"), 7000);
}

TEST_F(TokenManagerTest, ChargesInFlightRunOneAfterAnother) {
  seed("C", "carol", 1000, Date::now());
  manager->setUserID("carol");
  load();
  std::vector<Done> done;
  for (const qint64 amount : {100, 200, 650, 100})
    manager->decreaseTokenBalance(amount, [&](bool success, const std::optional<Error>& error) {
      done.push_back({success, error});
    });
  ASSERT_TRUE(clock.runUntil([&] { return done.size() == 4; }));
  EXPECT_TRUE(done[0].success);
  EXPECT_TRUE(done[1].success);
  EXPECT_TRUE(done[2].success);
  EXPECT_FALSE(done[3].success) << "50 left after the first three";
  EXPECT_EQ(manager->tokenBalance.get(), 50);
  EXPECT_EQ(stored("C")->int64("tokenBalance"), 50);
}

TEST_F(TokenManagerTest, LogsTheIdentifierAsAPrivateValue) {
  foundation::LogCapture log;
  manager->setUserID("000123.abcdef");
  EXPECT_EQ(manager->userID, "000123.abcdef");
  EXPECT_EQ(log.lines(), QStringList{"[DEBUG] setUserID: <private: 13 chars>"});
  EXPECT_EQ(TokenManager::shared(), TokenManager::shared());
}

} // namespace
