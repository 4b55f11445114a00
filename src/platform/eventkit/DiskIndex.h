#pragma once
// The persistent index of one root folder: an SQLite file under
// $XDG_CACHE_HOME/orvel/ (mode 0600) holding each item's parsed record, keyed
// by the file's path below the root and its stamp (size, modification and
// status-change times in nanoseconds, inode), with the content hash of the
// version it was read from. At start a file whose stamp matches its row is
// taken from the row and never parsed; any other is read and, unless its
// content hash is the row's, parsed, and its row replaced. The index is a
// cache and never holds over the files: one that is damaged, of another
// format, root, user time zone or build of the program is rebuilt with one
// log line, and deleting it loses nothing. A new index is made under a
// temporary name and renamed into place, so starts at once never take away
// each other's. An index that cannot be opened or written (a full disk, a file
// of another user, a read-only folder) is named once per start, with the
// reason, and every file is read instead. Rows are written by a worker
// thread as they come (a first start's while it reads on), one transaction
// per batch; every statement binds its values; the write-ahead log is copied
// back and cut to 1 MiB once it passes that (64 MiB, and once at the end,
// while the writer catches up with a first start's rows).

#include "ItemRecord.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eventkit {

class DiskIndex {
public:
  struct Row {
    FileStamp stamp;
    quint64 contentHash = 0;
    bool recent = false;
    std::shared_ptr<const ItemRecord> record;
    // The record's notes, handed over to be written: the record leaves them
    // in the index (ItemRecord::pendingRow until its row is known).
    std::unique_ptr<const FoldedText> notes;
  };
  // Where the rows go as they are read when the index is opened, so that no
  // copy of them all is held: `take` is given each row whose record can be
  // decoded (the others are left out, and their files parsed again), in the
  // table's order, with its collection's folder and file name as stored
  // (UTF-8); `discard` undoes every row taken when reading fails partway.
  struct RowReader {
    std::function<void(QByteArrayView collection, QByteArrayView fileName, Row&& row)> take;
    std::function<void()> discard;
  };
  // nullptr when no index file can be kept; the store then parses every file.
  static std::unique_ptr<DiskIndex> open(const QString& root, const RowReader& reader);
  // Writes what is queued first.
  ~DiskIndex();
  DiskIndex(const DiskIndex&) = delete;
  DiskIndex& operator=(const DiskIndex&) = delete;

  // Of a file of a collection, both named as the store names them (shared,
  // not copied: a first start queues a change for every file); no file
  // name for every row of the collection.
  struct Change {
    QString collection;
    QString fileName;
    std::optional<Row> row; // none: removed
    QString path() const { return collection + '/' + fileName; }
  };
  static Change writing(const QString& collection, const QString& fileName, Row row) {
    return {collection, fileName, std::move(row)};
  }
  static Change removal(const QString& collection, const QString& fileName) {
    return {collection, fileName, std::nullopt};
  }
  static Change collectionRemoval(const QString& identifier) { return {identifier, QString(), std::nullopt}; }
  // Queued for the worker, which is woken once.
  void apply(std::vector<Change> changes);
  void apply(Change change) {
    std::vector<Change> one;
    one.push_back(std::move(change));
    apply(std::move(one));
  }

  // Waits until no more than `changes` of those queued are still to be written.
  void waitUntilUnwrittenAtMost(size_t changes);
  // Waits until every change queued is written (or failed), and gives the
  // rows that took the notes of each record whose notes were handed over.
  std::vector<std::pair<std::shared_ptr<const ItemRecord>, qint64>> rowsWritten();
  // The same without waiting: what is written so far.
  std::vector<std::pair<std::shared_ptr<const ItemRecord>, qint64>> rowsWrittenSoFar();

  // A row of notes asked for, with the hash of the file version it must still hold.
  struct NotesRow {
    qint64 row;
    quint64 contentHash;
  };
  // Shows the stored form of the notes (FoldedText::data()) of each of `rows`
  // that still holds its file version, with its place in `rows`; each is valid
  // during its call only. All are read in one read transaction, in the order
  // given: in the order of the rows, the pages of the table are read in turn.
  void notes(std::span<const NotesRow> rows, const std::function<void(size_t at, QByteArrayView notes)>& look);
  // Shows the stored form of every row's notes (FoldedText::data()), in the
  // order of their rows, with the hash of the file version they belong to;
  // each is valid during its call only. False when the pass failed.
  bool scanNotes(const std::function<void(qint64 row, quint64 contentHash, QByteArrayView notes)>& look);

private:
  DiskIndex(sqlite3* database, QString path) : database_(database), path_(std::move(path)) {}
  void run();
  void writeBatch(std::span<const Change> batch);
  // Sets the log's size, in pages, past which a commit copies it into the file.
  bool checkpointPast(int pages);
  // Copies the log into the file and cuts it back, and sets the usual size again.
  void endCatchingUp();

  sqlite3* database_;
  std::mutex connectionMutex_; // the worker's writes and the reads of notes
  sqlite3_stmt* notesOfRow_ = nullptr; // prepared on first use
  QString path_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_; // the queue written
  std::vector<Change> queue_;
  bool writing_ = false; // a batch taken from the queue is being written
  size_t unwritten_ = 0; // changes queued or taken and not yet written
  std::vector<std::pair<std::shared_ptr<const ItemRecord>, qint64>> written_;
  std::atomic<bool> stopping_ = false;
  bool writeFailureLogged_ = false; // by the worker
  std::thread worker_;
};

// The stored form of the record of the file named `fileName`.
QByteArray encodeRecord(const ItemRecord& record, const QString& fileName, bool hasNotes);

// Makes records from their stored forms, side by side in blocks that the
// records of each share (a start makes a few hundred blocks, not a hundred
// thousand records and control blocks one by one).
class RecordDecoder {
public:
  // The record of the file named `fileName` (UTF-8, as stored); nullptr from
  // data that is not one. Its notes are not part of it: a decoded record with
  // notes has a non-zero `notesRow`.
  std::shared_ptr<const ItemRecord> decode(const char* data, qsizetype size, QByteArrayView fileName);

private:
  struct Block;
  std::shared_ptr<Block> block_;
  size_t used_ = 0;
  // The time zone met last, whose name the next records mostly share.
  QByteArray zoneBytes_;
  const QString* zone_ = nullptr;
};

} // namespace eventkit
