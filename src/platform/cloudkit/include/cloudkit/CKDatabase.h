#pragma once
// The private record database of the application's container. On Linux: one
// SQLite file, $XDG_DATA_HOME/orvel/cloud/<container identifier>.sqlite (WAL,
// bound parameters). Operations run one after another, in the order called,
// on one worker thread; every completion runs on the main queue.
//
// - fetch: a missing record gives no record and no error.
// - perform: the records of a type whose field equals a value (same type of
//   value), in creation order.
// - save: writes the whole record in one transaction. A record changed or
//   deleted since it was fetched, or a new record whose name is taken, fails
//   with `serverRecordChanged` and changes nothing.
// - deleteRecord: a missing record fails with `unknownItem`.
// A database file that cannot be opened is kept beside itself under a time
// stamp (one log line) and a new one is started.

#include "cloudkit/CKRecord.h"

#include "foundation/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cloudkit {

inline const QString errorDomain = QStringLiteral("CKErrorDomain");

// The error codes of this layer, after the platform's record-database codes.
enum CKErrorCode : int {
  internalError = 1,
  badContainer = 5,
  unknownItem = 11,
  serverRecordChanged = 14,
};

struct CKQuery {
  QString recordType;
  QString field; // "field == value"
  CKRecordValue value;
};

class RecordStore;

class CKDatabase {
public:
  using RecordCompletion = std::function<void(const std::optional<CKRecord>& record,
                                              const std::optional<foundation::Error>& error)>;
  using QueryCompletion = std::function<void(const std::vector<CKRecord>& records,
                                             const std::optional<foundation::Error>& error)>;
  using DeleteCompletion = std::function<void(const std::optional<CKRecordID>& recordID,
                                              const std::optional<foundation::Error>& error)>;

  // A database whose every call fails with `error` (a container that is not usable).
  explicit CKDatabase(foundation::Error error);
  explicit CKDatabase(std::shared_ptr<RecordStore> store);

  void fetch(const CKRecordID& recordID, RecordCompletion completion) const;
  void perform(const CKQuery& query, QueryCompletion completion) const;
  // Completes with the saved record, whose change tag is the new one.
  void save(const CKRecord& record, RecordCompletion completion) const;
  void deleteRecord(const CKRecordID& recordID, DeleteCompletion completion) const;

private:
  template <class Work, class Completion> void run(Work work, Completion completion) const;

  std::shared_ptr<RecordStore> store_;
  std::optional<foundation::Error> unusable_;
};

} // namespace cloudkit
