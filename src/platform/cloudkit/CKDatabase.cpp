#include "cloudkit/CKDatabase.h"

#include "RecordStore.h"

#include "foundation/MainQueue.h"

namespace cloudkit {
namespace {

using foundation::Error;

template <class T> std::optional<T> valueOf(const foundation::Result<T>& result) {
  return result ? std::optional<T>(result.value()) : std::nullopt;
}
template <class T> std::optional<Error> errorOf(const foundation::Result<T>& result) {
  return result ? std::nullopt : std::optional<Error>(result.error());
}

} // namespace

CKDatabase::CKDatabase(Error error) : unusable_(std::move(error)) {}
CKDatabase::CKDatabase(std::shared_ptr<RecordStore> store) : store_(std::move(store)) {}

// Runs `work` on the worker and hands its result to `completion` on the main queue.
template <class Work, class Completion> void CKDatabase::run(Work work, Completion completion) const {
  if (unusable_) {
    foundation::MainQueue::async(
        [completion = std::move(completion), error = *unusable_] { completion(error); });
    return;
  }
  runOnDatabaseWorker([store = store_, work = std::move(work), completion = std::move(completion)]() mutable {
    auto result = work(*store);
    foundation::MainQueue::async(
        [completion = std::move(completion), result = std::move(result)] { completion(result); });
  });
}

void CKDatabase::fetch(const CKRecordID& recordID, RecordCompletion completion) const {
  run([recordID](RecordStore& store) { return store.fetch(recordID); },
      [completion = std::move(completion)](const foundation::Result<std::optional<CKRecord>>& result) {
        completion(result ? result.value() : std::nullopt, errorOf(result));
      });
}

void CKDatabase::perform(const CKQuery& query, QueryCompletion completion) const {
  run([query](RecordStore& store) { return store.query(query); },
      [completion = std::move(completion)](const foundation::Result<std::vector<CKRecord>>& result) {
        completion(result ? result.value() : std::vector<CKRecord>{}, errorOf(result));
      });
}

void CKDatabase::save(const CKRecord& record, RecordCompletion completion) const {
  run([record](RecordStore& store) { return store.save(record); },
      [completion = std::move(completion)](const foundation::Result<CKRecord>& result) {
        completion(valueOf(result), errorOf(result));
      });
}

void CKDatabase::deleteRecord(const CKRecordID& recordID, DeleteCompletion completion) const {
  run([recordID](RecordStore& store) { return store.remove(recordID); },
      [completion = std::move(completion)](const foundation::Result<CKRecordID>& result) {
        completion(valueOf(result), errorOf(result));
      });
}

} // namespace cloudkit
