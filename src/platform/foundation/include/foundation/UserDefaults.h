#pragma once
// Small preferences by key: strings, integers, doubles, Booleans, data and
// lists of strings, kept in $XDG_CONFIG_HOME/orvel/defaults.json (mode 0600).
// Every change is written at once, atomically. The file is read on first use;
// a file that cannot be read or parsed counts as empty and is kept aside
// (keepUnreadableCopy) before the first change replaces it.
//
// Reading a key that is absent gives none, 0, 0.0 or false; numbers, Booleans
// and numeric strings convert into one another as Foundation converts them.
// Thread-safe.

#include "foundation/Error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace foundation {

class UserDefaults {
public:
  // The defaults in `filePath` (tests and tools; the application uses standard()).
  explicit UserDefaults(QString filePath);
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  static UserDefaults& standard(); // one per home folder (see SharedPerHome.h)
  static QString standardFilePath();

  bool contains(const QString& key) const;
  std::optional<QString> stringForKey(const QString& key) const;
  qint64 integerForKey(const QString& key) const;
  double doubleForKey(const QString& key) const;
  bool boolForKey(const QString& key) const;
  std::optional<QByteArray> dataForKey(const QString& key) const;
  std::optional<QStringList> stringArrayForKey(const QString& key) const;

  // Each returns whether the change reached the disk; the value is kept in
  // memory either way, and a failure is logged.
  Result<void> setString(const QString& key, const QString& value);
  Result<void> setInteger(const QString& key, qint64 value);
  Result<void> setDouble(const QString& key, double value);
  Result<void> setBool(const QString& key, bool value);
  Result<void> setData(const QString& key, const QByteArray& value);
  Result<void> setStringArray(const QString& key, const QStringList& value);
  Result<void> removeObject(const QString& key);

private:
  QJsonValue valueForKey(const QString& key) const;
  Result<void> store(const QString& key, const QJsonValue& value);
  void loadIfNeeded() const;

  const QString filePath_;
  mutable std::mutex mutex_;
  mutable bool loaded_ = false;
  mutable bool keepAsideBeforeWriting_ = false;
  mutable QJsonObject values_;
};

} // namespace foundation
