/*
 * Keeps a copy of one JSON file in memory and compares the file's stamp before each use of the
 * values. Public calls take mutex_, directly or through object, then refresh, then read or change;
 * refresh and write expect the lock to be held already. A change is made on a copy, written out
 * and read back, so values_ holds only what refresh has read from disk.
 */
#include "kvstore/UbiquitousKeyValueStore.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/SharedPerHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <sys/stat.h>

namespace kvstore {

UbiquitousKeyValueStore& UbiquitousKeyValueStore::defaultStore() {
  static foundation::SharedPerHome<UbiquitousKeyValueStore> stores([] {
    return std::make_shared<UbiquitousKeyValueStore>(foundation::Paths::dataDirectory() +
                                                     QStringLiteral("/cloud/kvstore.json"));
  });
  return *stores.get();
}

UbiquitousKeyValueStore::UbiquitousKeyValueStore(QString path) : path_(std::move(path)) {}

void UbiquitousKeyValueStore::refresh() {
  struct stat info {};
  Stamp now;
  // A failed stat leaves -1 in each field, which equals the initial stamp: a store whose file has
  // never existed stays empty without a read.
  if (::stat(QFile::encodeName(path_).constData(), &info) == 0)
    now = Stamp{qint64(info.st_ino), qint64(info.st_size),
                qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  if (now == stamp_) return;
  // The stamp is taken before the read, so a file replaced in between shows a different stamp next
  // time and is read again.
  stamp_ = now;
  values_ = {};
  unreadable_ = false;
  const foundation::FileRead read = foundation::readFile(path_);
  if (read.status == foundation::FileRead::Status::noFile) return;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(read.data, &error);
  if (read.status == foundation::FileRead::Status::unreadable || !document.isObject()) {
    unreadable_ = true;
    return;
  }
  values_ = document.object();
}

void UbiquitousKeyValueStore::write(QJsonObject values) {
  if (unreadable_) {
    const auto kept = foundation::keepUnreadableCopy(path_);
    if (!kept) {
      foundation::logLine("Cannot write the key-value store: ", kept.error().localizedDescription());
      return;
    }
    foundation::logLine("Kept the unreadable key-value store as ", foundation::Private(kept.value()));
    unreadable_ = false;
  }
  QDir().mkpath(QFileInfo(path_).path());
  const auto written =
      foundation::writeFileAtomically(path_, QJsonDocument(values).toJson(QJsonDocument::Compact));
  if (!written) {
    foundation::logLine("Cannot write the key-value store: ", written.error().localizedDescription());
    return;
  }
  stamp_ = {}; // read back what is now on disk, with its new stamp
  refresh();
}

std::optional<QJsonValue> UbiquitousKeyValueStore::object(const QString& key) {
  std::lock_guard lock(mutex_);
  refresh();
  const auto found = values_.constFind(key);
  if (found == values_.constEnd()) return std::nullopt;
  return *found;
}

double UbiquitousKeyValueStore::doubleValue(const QString& key) {
  return object(key).value_or(QJsonValue()).toDouble();
}

void UbiquitousKeyValueStore::set(double value, const QString& key) {
  std::lock_guard lock(mutex_);
  refresh();
  QJsonObject values = values_;
  values.insert(key, value);
  write(values);
}

void UbiquitousKeyValueStore::removeObject(const QString& key) {
  std::lock_guard lock(mutex_);
  refresh();
  // With an unreadable file values_ is empty, so a removal ends here and leaves the file
  // untouched.
  if (!values_.contains(key)) return;
  QJsonObject values = values_;
  values.remove(key);
  write(values);
}

bool UbiquitousKeyValueStore::synchronize() {
  std::lock_guard lock(mutex_);
  refresh();
  // A missing file also gives true.
  return !unreadable_;
}

} // namespace kvstore
