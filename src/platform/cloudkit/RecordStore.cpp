#include "RecordStore.h"

#include "cloudkit/CKDatabase.h"

#include "foundation/Files.h"
#include "foundation/Log.h"

#include <QFileInfo>
#include <QHash>
#include <QThreadPool>

#include <sqlite3.h>

#include <mutex>

namespace cloudkit {
namespace {

using foundation::Error;
using foundation::Result;

const char* const schema = R"sql(
CREATE TABLE IF NOT EXISTS records(
  sequence INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL UNIQUE,
  type TEXT NOT NULL,
  changeTag INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS fields(
  record INTEGER NOT NULL REFERENCES records(sequence) ON DELETE CASCADE,
  key TEXT NOT NULL,
  kind INTEGER NOT NULL,
  value ANY,
  PRIMARY KEY(record, key));
CREATE INDEX IF NOT EXISTS fieldsByValue ON fields(key, kind, value);
)sql";

// Field kinds as stored: the index of the value's type in CKRecordValue.
enum Kind : int { text = 0, integer = 1, real = 2, date = 3 };

Error storeError(sqlite3* db, const QString& what) {
  return Error{errorDomain, internalError,
               what + ": " + QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory")};
}

class Statement {
public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return statement_ != nullptr; }
  Statement& bind(int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& bind(int index, qint64 number) {
    sqlite3_bind_int64(statement_, index, number);
    return *this;
  }
  Statement& bind(int index, double number) {
    sqlite3_bind_double(statement_, index, number);
    return *this;
  }
  Statement& bindValue(int kindIndex, int valueIndex, const CKRecordValue& value) {
    bind(kindIndex, qint64(value.index()));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, foundation::Date>)
            bind(valueIndex, v.timeIntervalSinceReferenceDate());
          else
            bind(valueIndex, v);
        },
        value);
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int step() { return prepared() ? sqlite3_step(statement_) : SQLITE_ERROR; }
  QString text(int column) const {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                             sqlite3_column_bytes(statement_, column));
  }
  qint64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
  double real(int column) const { return sqlite3_column_double(statement_, column); }

private:
  sqlite3_stmt* statement_ = nullptr;
};

bool execute(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Rolls back unless committed.
class Transaction {
public:
  explicit Transaction(sqlite3* db) : db_(db), begun_(execute(db, "BEGIN IMMEDIATE")) {}
  ~Transaction() {
    if (begun_ && !committed_) execute(db_, "ROLLBACK");
  }
  bool begun() const { return begun_; }
  bool commit() { return committed_ = execute(db_, "COMMIT"); }

private:
  sqlite3* db_;
  bool begun_;
  bool committed_ = false;
};

std::optional<CKRecordValue> storedValue(const Statement& row, int kindColumn, int valueColumn) {
  switch (row.integer(kindColumn)) {
  case text:
    return row.text(valueColumn);
  case integer:
    return row.integer(valueColumn);
  case real:
    return row.real(valueColumn);
  case date:
    return foundation::Date::sinceReferenceDate(row.real(valueColumn));
  default:
    return std::nullopt;
  }
}

Error recordNotFound(const CKRecordID& id) {
  return Error{errorDomain, unknownItem, "Record not found: " + id.recordName};
}

} // namespace

void runOnDatabaseWorker(std::function<void()> work) {
  static QThreadPool* const pool = [] {
    auto* created = new QThreadPool; // kept for the run: queued work may still arrive at exit
    created->setMaxThreadCount(1);
    created->setExpiryTimeout(-1);
    return created;
  }();
  pool->start(std::move(work));
}

std::shared_ptr<RecordStore> RecordStore::forPath(const QString& path) {
  static std::mutex mutex;
  static QHash<QString, std::shared_ptr<RecordStore>> stores;
  std::lock_guard lock(mutex);
  auto& store = stores[path];
  if (!store) store = std::make_shared<RecordStore>(path);
  return store;
}

RecordStore::RecordStore(QString path) : path_(std::move(path)) {}

RecordStore::~RecordStore() { sqlite3_close(db_); }

Result<sqlite3*> RecordStore::open() {
  sqlite3* db = nullptr;
  const QByteArray file = QFile::encodeName(path_);
  if (sqlite3_open_v2(file.constData(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) == SQLITE_OK &&
      execute(db, "PRAGMA journal_mode=WAL") && execute(db, "PRAGMA foreign_keys=ON") && execute(db, schema))
    return db;
  Error error = storeError(db, "Cannot open the cloud database");
  sqlite3_close(db);
  return error;
}

Result<sqlite3*> RecordStore::connection() {
  if (db_) return db_;
  auto opened = open();
  if (!opened && QFileInfo::exists(path_)) {
    const auto kept = foundation::keepUnreadableCopy(path_);
    if (!kept) return Error{errorDomain, internalError, kept.error().localizedDescription()};
    for (const char* companion : {"-wal", "-shm"}) QFile::remove(path_ + companion);
    foundation::logLine("Kept the unreadable cloud database as ", foundation::Private(kept.value()));
    opened = open();
  }
  if (!opened) return opened.error();
  db_ = opened.value();
  return db_;
}

namespace {

// Reads the fields of the record with that sequence number into `record`.
bool readFields(sqlite3* db, qint64 sequence, std::map<QString, CKRecordValue>& fields) {
  Statement select(db, "SELECT key, kind, value FROM fields WHERE record = ?");
  select.bind(1, sequence);
  int status;
  while ((status = select.step()) == SQLITE_ROW)
    if (auto value = storedValue(select, 1, 2)) fields.insert_or_assign(select.text(0), std::move(*value));
  return status == SQLITE_DONE;
}

} // namespace

Result<std::optional<CKRecord>> RecordStore::fetch(const CKRecordID& recordID) {
  const auto db = connection();
  if (!db) return db.error();
  Statement select(db.value(), "SELECT sequence, type, changeTag FROM records WHERE name = ?");
  select.bind(1, recordID.recordName);
  const int status = select.step();
  if (status == SQLITE_DONE) return std::optional<CKRecord>();
  if (status != SQLITE_ROW) return storeError(db.value(), "Cannot read the record");
  CKRecord record(select.text(1), recordID);
  record.changeTag_ = select.integer(2);
  if (!readFields(db.value(), select.integer(0), record.fields_))
    return storeError(db.value(), "Cannot read the record");
  return std::optional<CKRecord>(std::move(record));
}

Result<std::vector<CKRecord>> RecordStore::query(const CKQuery& query) {
  const auto db = connection();
  if (!db) return db.error();
  Statement select(
      db.value(),
      "SELECT r.sequence, r.name, r.changeTag FROM records r JOIN fields f ON f.record = r.sequence "
      "WHERE r.type = ? AND f.key = ? AND f.kind = ? AND f.value = ? ORDER BY r.sequence");
  select.bind(1, query.recordType).bind(2, query.field).bindValue(3, 4, query.value);
  std::vector<CKRecord> records;
  int status;
  while ((status = select.step()) == SQLITE_ROW) {
    CKRecord record(query.recordType, CKRecordID{select.text(1)});
    record.changeTag_ = select.integer(2);
    if (!readFields(db.value(), select.integer(0), record.fields_))
      return storeError(db.value(), "Cannot read the records");
    records.push_back(std::move(record));
  }
  if (status != SQLITE_DONE) return storeError(db.value(), "Cannot query the records");
  return records;
}

Result<CKRecord> RecordStore::save(const CKRecord& record) {
  const auto opened = connection();
  if (!opened) return opened.error();
  sqlite3* db = opened.value();
  Transaction transaction(db);
  if (!transaction.begun()) return storeError(db, "Cannot save the record");

  Statement current(db, "SELECT sequence, changeTag FROM records WHERE name = ?");
  current.bind(1, record.recordID().recordName);
  const int found = current.step();
  if (found != SQLITE_ROW && found != SQLITE_DONE) return storeError(db, "Cannot save the record");
  const qint64 storedTag = found == SQLITE_ROW ? current.integer(1) : 0;
  if (storedTag != record.changeTag())
    return Error{errorDomain, serverRecordChanged,
                 "The record " + record.recordID().recordName + " was changed since it was fetched."};

  CKRecord saved = record;
  saved.changeTag_ = storedTag + 1;
  qint64 sequence;
  if (found == SQLITE_ROW) {
    sequence = current.integer(0);
    Statement update(db, "UPDATE records SET type = ?, changeTag = ? WHERE sequence = ?");
    update.bind(1, record.recordType()).bind(2, saved.changeTag_).bind(3, sequence);
    Statement clear(db, "DELETE FROM fields WHERE record = ?");
    clear.bind(1, sequence);
    if (update.step() != SQLITE_DONE || clear.step() != SQLITE_DONE)
      return storeError(db, "Cannot save the record");
  } else {
    Statement insert(db, "INSERT INTO records(name, type, changeTag) VALUES(?, ?, ?)");
    insert.bind(1, record.recordID().recordName).bind(2, record.recordType()).bind(3, saved.changeTag_);
    if (insert.step() != SQLITE_DONE) return storeError(db, "Cannot save the record");
    sequence = sqlite3_last_insert_rowid(db);
  }
  for (const auto& [key, value] : record.fields()) {
    Statement insert(db, "INSERT INTO fields(record, key, kind, value) VALUES(?, ?, ?, ?)");
    insert.bind(1, sequence).bind(2, key).bindValue(3, 4, value);
    if (insert.step() != SQLITE_DONE) return storeError(db, "Cannot save the record");
  }
  if (!transaction.commit()) return storeError(db, "Cannot save the record");
  return saved;
}

Result<CKRecordID> RecordStore::remove(const CKRecordID& recordID) {
  const auto db = connection();
  if (!db) return db.error();
  Statement remove(db.value(), "DELETE FROM records WHERE name = ?");
  remove.bind(1, recordID.recordName);
  if (remove.step() != SQLITE_DONE) return storeError(db.value(), "Cannot delete the record");
  if (sqlite3_changes(db.value()) == 0) return recordNotFound(recordID);
  return recordID;
}

} // namespace cloudkit
