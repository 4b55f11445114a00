#pragma once
// The cloud key-value store. On Linux: one JSON object in
// $XDG_DATA_HOME/orvel/cloud/kvstore.json, written atomically at each change
// and read again when another process has changed the file. A key that is
// present counts apart from its value (a stored 0 is not a missing key). A
// file that cannot be read counts as empty and is kept beside itself under a
// time stamp before the next change is written.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <mutex>
#include <optional>

namespace kvstore {

class UbiquitousKeyValueStore {
public:
  static UbiquitousKeyValueStore& defaultStore(); // one per home folder (see SharedPerHome.h)
  explicit UbiquitousKeyValueStore(QString path);

  const QString& path() const { return path_; }
  // The stored value, or nothing for a missing key.
  std::optional<QJsonValue> object(const QString& key);
  // The stored number, or 0 when the key is missing or holds no number.
  double doubleValue(const QString& key);
  void set(double value, const QString& key);
  void removeObject(const QString& key);
  // Every change is on disk at once; true when the file is readable.
  bool synchronize();

private:
  struct Stamp {
    qint64 inode = -1;
    qint64 size = -1;
    qint64 modifiedNanoseconds = -1;
    bool operator==(const Stamp&) const = default;
  };
  void refresh();
  void write(QJsonObject values);

  QString path_;
  std::mutex mutex_;
  Stamp stamp_;
  QJsonObject values_;
  bool unreadable_ = false;
};

} // namespace kvstore
