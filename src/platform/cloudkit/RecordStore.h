#pragma once
// The SQLite file behind a private database. Used only on the database
// worker thread, one operation at a time.

#include "cloudkit/CKRecord.h"

#include "foundation/Error.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace cloudkit {

struct CKQuery;

class RecordStore {
public:
  // The one store of that file for the run.
  static std::shared_ptr<RecordStore> forPath(const QString& path);
  explicit RecordStore(QString path);
  ~RecordStore();
  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

  foundation::Result<std::optional<CKRecord>> fetch(const CKRecordID& recordID);
  foundation::Result<std::vector<CKRecord>> query(const CKQuery& query);
  foundation::Result<CKRecord> save(const CKRecord& record);
  foundation::Result<CKRecordID> remove(const CKRecordID& recordID);

private:
  foundation::Result<sqlite3*> connection();
  foundation::Result<sqlite3*> open();

  QString path_;
  sqlite3* db_ = nullptr;
};

// The worker that runs every database operation, in order.
void runOnDatabaseWorker(std::function<void()> work);

} // namespace cloudkit
