#pragma once
// How the store names its items, so that a name points at the file that
// holds the item: two files may carry one UID (a copied file, a sync
// duplicate, one event in two calendars). An item is named by its UID while
// it is the only file of its root that holds that UID, and by
// "UID#collection/file.ics" while several do (the collection's and the
// file's names percent-encoded, so neither holds a '#' or a '/'). An
// occurrence of a series adds "/" and its key to the name of its series.
// A UID alone still names an item when several files hold it: the first of
// them by collection and file name.

#include "ItemRecord.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>

#include <optional>
#include <span>
#include <vector>

namespace eventkit {

QString itemName(const QString& uid, const QString& collection, const QString& fileName, bool sharedUid);

// The file that a name of the second form points at.
struct NamedFile {
  QString uid;
  QString collection;
  QString fileName;
};
std::optional<NamedFile> namedFile(QStringView name);

// The files of a root that hold each UID, each UID's in the order of their
// collections' and their own names. A file whose UID another file holds too
// is marked so (FileEntry::sharedUid). A UID is viewed in its file's record
// or name, so a file is taken out before its record or its entry goes.
class UidTable {
public:
  using File = std::pair<const QString, FileEntry>;
  struct Holder {
    QString collection;
    File* file;
  };

  void clear() { holders_.clear(); }
  void reserve(qsizetype files) { holders_.reserve(files); }
  // `file` holds a record. True when this makes its UID held by several files.
  bool add(const QString& collection, File& file);
  void remove(const QString& collection, const File& file);
  // The files of `uid`; empty when none holds it.
  std::span<const Holder> holdersOf(QStringView uid) const;

private:
  QHash<QStringView, QVarLengthArray<Holder, 1>> holders_;
};

} // namespace eventkit
