#include "cloudkit/CKContainer.h"

#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

using namespace cloudkit;
using foundation::Date;
using foundation::Error;

struct RecordOutcome {
  std::optional<CKRecord> record;
  std::optional<Error> error;
};

class CKDatabaseTest : public testing::Test {
protected:
  template <class Call> RecordOutcome recordOutcome(Call call) {
    std::optional<RecordOutcome> outcome;
    call([&](const std::optional<CKRecord>& record, const std::optional<Error>& error) {
      outcome = RecordOutcome{record, error};
    });
    EXPECT_TRUE(clock.runUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(RecordOutcome{});
  }
  RecordOutcome save(const CKRecord& record, const CKDatabase& db) {
    return recordOutcome([&](auto done) { db.save(record, done); });
  }
  RecordOutcome save(const CKRecord& record) { return save(record, database); }
  RecordOutcome fetch(const QString& name) {
    return recordOutcome([&](auto done) { database.fetch(CKRecordID{name}, done); });
  }
  std::pair<std::vector<CKRecord>, std::optional<Error>> query(const CKQuery& query) {
    std::optional<std::pair<std::vector<CKRecord>, std::optional<Error>>> outcome;
    database.perform(query, [&](const std::vector<CKRecord>& records, const std::optional<Error>& error) {
      outcome.emplace(records, error);
    });
    EXPECT_TRUE(clock.runUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(std::pair<std::vector<CKRecord>, std::optional<Error>>{});
  }
  std::pair<std::optional<CKRecordID>, std::optional<Error>> remove(const QString& name) {
    std::optional<std::pair<std::optional<CKRecordID>, std::optional<Error>>> outcome;
    database.deleteRecord(CKRecordID{name},
                          [&](const std::optional<CKRecordID>& id, const std::optional<Error>& error) {
                            outcome.emplace(id, error);
                          });
    EXPECT_TRUE(clock.runUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(std::pair<std::optional<CKRecordID>, std::optional<Error>>{});
  }
  static CKRecord tokens(const QString& name, const QString& user, qint64 balance) {
    CKRecord record("Tokens", CKRecordID{name});
    record.set("userID", user);
    record.set("tokenBalance", balance);
    return record;
  }

  foundation::ManualClock clock;
  CKDatabase database = CKContainer::defaultContainer().privateCloudDatabase();
};

TEST_F(CKDatabaseTest, KeepsTypedFieldsInTheContainersFile) {
  CKRecord record("Tokens", CKRecordID{"A1"});
  record.set("userID", QString("000123.abc"));
  record.set("tokenBalance", qint64(99900));
  record.set("ratio", 0.25);
  record.set("lastResetDate", Date::sinceReferenceDate(788918400.5));
  const RecordOutcome saved = save(record);
  ASSERT_FALSE(saved.error.has_value());

  const RecordOutcome fetched = fetch("A1");
  ASSERT_TRUE(fetched.record.has_value());
  EXPECT_FALSE(fetched.error.has_value());
  EXPECT_EQ(fetched.record->recordType(), "Tokens");
  EXPECT_EQ(fetched.record->string("userID"), "000123.abc");
  EXPECT_EQ(fetched.record->int64("tokenBalance"), 99900);
  EXPECT_EQ(fetched.record->doubleValue("ratio"), 0.25);
  EXPECT_EQ(fetched.record->date("lastResetDate"), Date::sinceReferenceDate(788918400.5));
  // Missing or of another type: absent.
  EXPECT_EQ(fetched.record->int64("userID"), std::nullopt);
  EXPECT_EQ(fetched.record->date("tokenBalance"), std::nullopt);
  EXPECT_EQ(fetched.record->string("nothing"), std::nullopt);

  const QString path = foundation::Paths::dataDirectory() + "/cloud/orvel.sqlite";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST_F(CKDatabaseTest, AMissingRecordFetchesAsNoRecordAndNoError) {
  const RecordOutcome fetched = fetch("nowhere");
  EXPECT_FALSE(fetched.record.has_value());
  EXPECT_FALSE(fetched.error.has_value());
}

TEST_F(CKDatabaseTest, ASaveReplacesTheWholeRecord) {
  CKRecord record = tokens("B1", "u", 5);
  record.set("lastResetDate", Date::sinceReferenceDate(1000));
  CKRecord saved = *save(record).record;
  saved.set("lastResetDate", std::nullopt);
  saved.set("tokenBalance", qint64(4));
  ASSERT_FALSE(save(saved).error.has_value());
  const CKRecord fetched = *fetch("B1").record;
  EXPECT_EQ(fetched.int64("tokenBalance"), 4);
  EXPECT_EQ(fetched.date("lastResetDate"), std::nullopt);
  EXPECT_EQ(fetched.fields().size(), 2u);
}

TEST_F(CKDatabaseTest, QueriesByOneFieldInCreationOrder) {
  for (const char* name : {"Z9", "A0", "M5"}) save(tokens(name, "user-1", 1));
  save(tokens("other", "user-2", 1));
  CKRecord otherType("Notes", CKRecordID{"N1"});
  otherType.set("userID", QString("user-1"));
  save(otherType);
  CKRecord numeric("Tokens", CKRecordID{"T1"});
  numeric.set("userID", qint64(1));
  save(numeric);
  // Updating a record keeps its place.
  CKRecord first = *fetch("Z9").record;
  first.set("tokenBalance", qint64(2));
  save(first);

  const auto [records, error] = query(CKQuery{"Tokens", "userID", QString("user-1")});
  EXPECT_FALSE(error.has_value());
  std::vector<QString> names;
  for (const CKRecord& record : records) names.push_back(record.recordID().recordName);
  EXPECT_EQ(names, (std::vector<QString>{"Z9", "A0", "M5"}));
  EXPECT_EQ(records.front().int64("tokenBalance"), 2);
  EXPECT_TRUE(query(CKQuery{"Tokens", "userID", QString("nobody")}).first.empty());
  EXPECT_EQ(query(CKQuery{"Tokens", "userID", qint64(1)}).first.size(), 1u);
}

TEST_F(CKDatabaseTest, ARecordChangedSinceItsFetchIsAConflictAndChangesNothing) {
  save(tokens("C1", "u", 10));
  const CKRecord copyA = *fetch("C1").record;
  CKRecord copyB = copyA;
  CKRecord changedA = copyA;
  changedA.set("tokenBalance", qint64(9));
  ASSERT_FALSE(save(changedA).error.has_value());

  struct Case {
    const char* name;
    CKRecord record;
  };
  copyB.set("tokenBalance", qint64(1));
  save(tokens("D1", "u", 3));
  CKRecord deletedSinceFetch = *fetch("D1").record;
  remove("D1");
  for (const Case& example :
       {Case{"an older copy", copyB}, Case{"a new record under a taken name", tokens("C1", "x", 1)},
        Case{"a record deleted since its fetch", deletedSinceFetch}}) {
    SCOPED_TRACE(example.name);
    const RecordOutcome outcome = save(example.record);
    EXPECT_FALSE(outcome.record.has_value());
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_EQ(outcome.error->domain, "CKErrorDomain");
    EXPECT_EQ(outcome.error->code, 14);
  }
  EXPECT_EQ(fetch("C1").record->int64("tokenBalance"), 9);
  EXPECT_EQ(fetch("C1").record->string("userID"), "u");
  EXPECT_FALSE(fetch("D1").record.has_value());
}

TEST_F(CKDatabaseTest, DeletesARecordOnceThenReportsItUnknown) {
  save(tokens("E1", "u", 1));
  const auto [deleted, error] = remove("E1");
  EXPECT_EQ(deleted, CKRecordID{"E1"});
  EXPECT_FALSE(error.has_value());
  EXPECT_FALSE(fetch("E1").record.has_value());
  const auto [again, secondError] = remove("E1");
  EXPECT_FALSE(again.has_value());
  ASSERT_TRUE(secondError.has_value());
  EXPECT_EQ(secondError->code, 11);
}

TEST_F(CKDatabaseTest, RunsOperationsInTheOrderCalledAndCompletesOnTheMainQueue) {
  std::vector<QString> order;
  const auto note = [&](const char* step) {
    return [&order, step](const std::optional<CKRecord>&, const std::optional<Error>&) {
      order.push_back(step);
    };
  };
  database.save(tokens("F1", "u", 1), note("save"));
  database.fetch(CKRecordID{"F1"}, [&](const std::optional<CKRecord>& record, const std::optional<Error>&) {
    order.push_back(record ? "fetched" : "missing");
  });
  database.deleteRecord(CKRecordID{"F1"}, [&](const std::optional<CKRecordID>&, const std::optional<Error>&) {
    order.push_back("delete");
  });
  database.fetch(CKRecordID{"F1"}, [&](const std::optional<CKRecord>& record, const std::optional<Error>&) {
    order.push_back(record ? "fetched" : "missing");
  });
  EXPECT_TRUE(order.empty());
  ASSERT_TRUE(clock.runUntil([&] { return order.size() == 4; }));
  EXPECT_EQ(order, (std::vector<QString>{"save", "fetched", "delete", "missing"}));
}

TEST_F(CKDatabaseTest, AContainerIdentifierThatIsNotAPlainFileNameFailsEveryCall) {
  for (const char* identifier : {"", ".", "..", "a/b", "../orvel"}) {
    SCOPED_TRACE(identifier);
    foundation::ScopedSetting setting("cloudContainerIdentifier", identifier);
    database = CKContainer::defaultContainer().privateCloudDatabase();
    for (const std::optional<Error>& error :
         {save(tokens("G1", "u", 1)).error, fetch("G1").error,
          query(CKQuery{"Tokens", "userID", QString("u")}).second, remove("G1").second}) {
      ASSERT_TRUE(error.has_value());
      EXPECT_EQ(error->code, 5);
      EXPECT_TRUE(error->message.contains("cloudContainerIdentifier")) << error->message.toStdString();
    }
  }
  EXPECT_FALSE(QFileInfo::exists(foundation::Paths::dataDirectory() + "/orvel.sqlite"));
}

TEST_F(CKDatabaseTest, AFileThatCannotBeOpenedIsKeptBesideAndANewOneStarted) {
  const QString folder = foundation::Paths::dataDirectory() + "/cloud";
  QDir().mkpath(folder);
  ASSERT_TRUE(foundation::writeFileAtomically(folder + "/broken.sqlite", QByteArray(8192, 'x')));
  foundation::ScopedSetting setting("cloudContainerIdentifier", "broken");
  database = CKContainer::defaultContainer().privateCloudDatabase();

  foundation::LogCapture log;
  ASSERT_FALSE(save(tokens("H1", "u", 1)).error.has_value());
  EXPECT_TRUE(fetch("H1").record.has_value());
  const QStringList kept = QDir(folder).entryList({"broken.sqlite.unreadable-*"});
  ASSERT_EQ(kept.size(), 1);
  QFile copy(folder + "/" + kept.front());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(copy.readAll(), QByteArray(8192, 'x'));
  ASSERT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(log.lines().front().startsWith("Kept the unreadable cloud database as "));
}

} // namespace
