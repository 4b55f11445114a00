#pragma once
// Tells which entries of a set of folders changed since it was last asked,
// through inotify, so an unchanged store is re-queried without touching its
// files. When inotify is unavailable, full of events or out of watches, it
// answers "everything", and the index compares every stamp instead.

#include <QSet>
#include <QString>

#include <map>

namespace eventkit {

class FolderWatch {
public:
  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches `folder` under `key`; the root is watched under an empty key.
  void watch(const QString& folder, const QString& key);

  struct Changes {
    bool everything = false;
    std::map<QString, QSet<QString>> names; // by key: the names of changed entries
  };
  Changes take();

private:
  int fd_ = -1;
  bool lost_ = false; // a watch could not be added: from then on every stamp is compared
  std::map<int, QString> keys_;
};

} // namespace eventkit
