#pragma once
// A record of the private database: a type, a name and typed fields (text,
// 64-bit integer, double, date). Reading a field that is missing or holds
// another type gives nothing.

#include "foundation/Date.h"

#include <QString>

#include <map>
#include <optional>
#include <variant>

namespace cloudkit {

using CKRecordValue = std::variant<QString, qint64, double, foundation::Date>;

struct CKRecordID {
  QString recordName;
  bool operator==(const CKRecordID&) const = default;
};

class CKRecord {
public:
  // A new record; its save fails as a conflict when the name is taken.
  CKRecord(QString recordType, CKRecordID recordID);

  const QString& recordType() const { return recordType_; }
  const CKRecordID& recordID() const { return recordID_; }

  std::optional<QString> string(const QString& key) const { return read<QString>(key); }
  std::optional<qint64> int64(const QString& key) const { return read<qint64>(key); }
  std::optional<double> doubleValue(const QString& key) const { return read<double>(key); }
  std::optional<foundation::Date> date(const QString& key) const { return read<foundation::Date>(key); }

  // Sets a field; no value clears it.
  void set(const QString& key, std::optional<CKRecordValue> value);
  const std::map<QString, CKRecordValue>& fields() const { return fields_; }

  // The stored version this copy was read or saved as; 0 for a record never saved.
  qint64 changeTag() const { return changeTag_; }

private:
  friend class RecordStore;
  template <class T> std::optional<T> read(const QString& key) const {
    const auto found = fields_.find(key);
    if (found == fields_.end()) return std::nullopt;
    if (const T* value = std::get_if<T>(&found->second)) return *value;
    return std::nullopt;
  }

  QString recordType_;
  CKRecordID recordID_;
  std::map<QString, CKRecordValue> fields_;
  qint64 changeTag_ = 0;
};

} // namespace cloudkit
