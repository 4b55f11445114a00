#include "cloudkit/CKRecord.h"

namespace cloudkit {

CKRecord::CKRecord(QString recordType, CKRecordID recordID)
    : recordType_(std::move(recordType)), recordID_(std::move(recordID)) {}

void CKRecord::set(const QString& key, std::optional<CKRecordValue> value) {
  if (value)
    fields_.insert_or_assign(key, std::move(*value));
  else
    fields_.erase(key);
}

} // namespace cloudkit
