#include "kvstore/UbiquitousKeyValueStore.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using kvstore::UbiquitousKeyValueStore;

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class KeyValueStoreTest : public testing::Test {
protected:
  const QString path = foundation::Paths::dataDirectory() + "/cloud/kvstore.json";
  UbiquitousKeyValueStore& store = UbiquitousKeyValueStore::defaultStore();
};

TEST_F(KeyValueStoreTest, APresentKeyCountsApartFromItsValueAndLivesInTheFile) {
  EXPECT_EQ(store.path(), path);
  EXPECT_EQ(store.object("lastAccountDeletionDate"), std::nullopt);
  EXPECT_EQ(store.doubleValue("lastAccountDeletionDate"), 0.0);

  store.set(0, "zero");
  store.set(1797000000.123456, "lastAccountDeletionDate");
  EXPECT_EQ(store.object("zero"), QJsonValue(0.0));
  EXPECT_EQ(store.doubleValue("lastAccountDeletionDate"), 1797000000.123456);
  EXPECT_TRUE(store.synchronize());

  const QJsonObject onDisk = QJsonDocument::fromJson(contents(path)).object();
  EXPECT_EQ(onDisk, (QJsonObject{{"zero", 0.0}, {"lastAccountDeletionDate", 1797000000.123456}}));
  UbiquitousKeyValueStore reopened(path);
  EXPECT_EQ(reopened.doubleValue("lastAccountDeletionDate"), 1797000000.123456);

  store.removeObject("lastAccountDeletionDate");
  EXPECT_EQ(store.object("lastAccountDeletionDate"), std::nullopt);
  EXPECT_EQ(QJsonDocument::fromJson(contents(path)).object(), (QJsonObject{{"zero", 0.0}}));
}

TEST_F(KeyValueStoreTest, ReadsAgainAfterAnotherProcessChangedTheFile) {
  store.set(1, "a");
  ASSERT_TRUE(foundation::writeFileAtomically(path, R"({"a":2,"b":3})"));
  EXPECT_EQ(store.doubleValue("a"), 2);
  EXPECT_EQ(store.doubleValue("b"), 3);
  // A change made here keeps what the other process wrote.
  store.set(4, "c");
  EXPECT_EQ(QJsonDocument::fromJson(contents(path)).object(), (QJsonObject{{"a", 2}, {"b", 3}, {"c", 4}}));
  QFile::remove(path);
  EXPECT_EQ(store.object("a"), std::nullopt);
}

TEST_F(KeyValueStoreTest, AnUnreadableFileCountsAsEmptyAndIsKeptBesideAtTheNextChange) {
  QDir().mkpath(foundation::Paths::dataDirectory() + "/cloud");
  ASSERT_TRUE(foundation::writeFileAtomically(path, "{not json"));
  EXPECT_EQ(store.object("a"), std::nullopt);
  EXPECT_FALSE(store.synchronize());

  foundation::LogCapture log;
  store.set(5, "a");
  const QStringList kept = QDir(QFileInfo(path).path()).entryList({"kvstore.json.unreadable-*"});
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(contents(QFileInfo(path).path() + "/" + kept.front()), "{not json");
  EXPECT_EQ(QJsonDocument::fromJson(contents(path)).object(), (QJsonObject{{"a", 5}}));
  ASSERT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(log.lines().front().startsWith("Kept the unreadable key-value store as "));
  EXPECT_TRUE(store.synchronize());
}

} // namespace
