#pragma once
// The in-memory index of one root folder of collections, shared by every
// EventStore of the process while one lives. A refresh compares the stamps of
// the folders and files that changed (all of them when inotify cannot tell)
// with what it saw last and parses only new or changed files, in parallel (a
// file whose stamp changed but whose content did not is read, not parsed); an
// unchanged store is re-queried without reading a file. A file changed less
// than two seconds before it was read, by the later of its modification and
// status-change times, is read again at each refresh until it is older, as a
// file system with coarse times may give its next change the same stamp. The
// first refresh
// takes what it saw last from the persistent index (DiskIndex), so a start
// parses only what changed since the last one. A root is read when a query
// first needs its items, so a query of reminders alone never lists, stats or
// reads the rows of the event folders. Files are stat'ed in parallel on the
// cores the process may run on (its affinity mask).

#include "DiskIndex.h"
#include "FolderWatch.h"
#include "ItemNames.h"
#include "ItemRecord.h"
#include "RootLock.h"

#include "eventkit/EntityType.h"
#include "eventkit/Source.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>

#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace eventkit {

// Where a collection's events lie in time, for window queries: single events
// by start, and the recurring series, which every query expands. A span is
// small, as a collection may hold a hundred thousand.
struct EventSpan {
  foundation::Date start;
  const std::pair<const QString, FileEntry>* file;

  const QString& fileName() const { return file->first; }
  const FileEntry& entry() const { return file->second; }
  foundation::Date end() const { return file->second.record->end; }
};

struct EventSpans {
  std::vector<EventSpan> singles; // by start
  std::vector<EventSpan> series;
  foundation::TimeInterval longest = 0;
};

struct CollectionState {
  QString identifier; // the folder's name
  QString path;
  QString title;
  QColor color;
  FileStamp folderStamp;
  FileStamp displayNameStamp;
  FileStamp colorStamp;
  // The change count of the root at the last change of the title, the colour
  // or a file seen here.
  quint64 changedAt = 0;
  std::map<QString, FileEntry> files; // by file name
  // Built on first use after a change of `files`.
  mutable std::optional<EventSpans> spans;

  const EventSpans& eventSpans() const;
};

struct ParseJob;
struct FolderListing;

struct ItemLocation {
  const CollectionState* collection = nullptr;
  QString fileName;
  const FileEntry* entry = nullptr;
};

class RootIndex {
public:
  // The index of `folder`, created on first use and kept while a store uses it.
  static std::shared_ptr<RootIndex> forFolder(const QString& folder);
  ~RootIndex();

  const QString& folder() const { return folder_; }
  Source source() const;
  RootLock& mutex() { return mutex_; }
  // Records that a store reads items of `type` here; items of a kind no store
  // reads are named in a log line when they are parsed. Any thread, without
  // the mutex, so a store made while the root is read does not wait.
  void serve(EntityType type);
  // Names the root in one log line when it is a file, which gives no access
  // to `type`: once for each type in the index's life. Any thread, without the mutex.
  void logIfAFile(EntityType type);
  // True for the first caller only: that one reads the root ahead of its
  // first query (EventStore::beginReading).
  bool claimEarlyRead() { return !earlyReadClaimed_.exchange(true); }
  // Whether the root held a collection when it was last listed in this
  // process (false before): read without the mutex.
  bool heldCollections() const { return heldCollections_; }

  // Everything below requires the mutex.
  // Brings every collection and file up to date with the disk; the first
  // refresh opens the persistent index and reads its rows. Once the
  // collections are listed it reads files, which the lock tells listings of calendars.
  void refresh();
  bool hasBeenRead() const { return watching_; }
  // Brings only the list of collections up to date: enough for a write, whose
  // file version is checked against the disk itself.
  void refreshCollections();
  const std::map<QString, CollectionState>& collections() const { return collections_; }
  std::vector<CollectionLooks> collectionLooks() const;
  const CollectionState* collection(const QString& identifier) const;
  // A count that grows with each change seen here (by a refresh or a write of
  // ours): of any collection, or of the named ones and of the set of
  // collections. Counts of every root of the process are drawn from one
  // sequence, so a root made again never repeats a count of the one before.
  quint64 changeCount() const { return changedAt_; }
  quint64 changeCount(const QSet<QString>& identifiers) const;
  // Makes the table of UIDs anew if a change left it behind, naming each UID
  // that several files hold in one log line, once: every file's `sharedUid`
  // holds from then on, and the item names made from it (ItemNames.h).
  void updateUids();
  // The item named `name` (ItemNames.h), neither an occurrence nor a file
  // that no longer holds the UID its name gives. Requires updateUids().
  std::optional<ItemLocation> itemNamed(QStringView name) const;

  // The notes of the record of the file at `path`, read on first use from the
  // persistent index, or from the file when its row no longer holds that version.
  const FoldedText* notesOf(const ItemRecord& record, const QString& path, const FileEntry& entry);
  // An item object waiting for the text of its record's notes.
  struct NotesWanted {
    const ItemRecord* record;
    const FileEntry* entry;
    const QString* path; // of the record's file
    std::optional<QString>* notes; // the item's
  };
  // Gives each item the text of its record's notes. Notes whose row in the
  // persistent index holds this version are read from it each time and stay
  // there, so the record and the item that holds them keep no second copy:
  // the rows of all the items are read in one pass, in the order of the rows,
  // each row once however many items share it.
  void fillNotes(std::span<const NotesWanted> wanted);
  // The events that left their notes in the persistent index whose notes
  // hold `foldedNeedle` (UTF-8 of QString::toCaseFolded()), found in one pass
  // over the index that keeps none of them. An event whose row no longer holds
  // its file's version has its notes read from the file instead, and kept:
  // it is not in the answer, and its notes are no longer left in the index.
  // Only events that `among` accepts (given their collection's identifier,
  // their file's name and its entry) are asked about.
  using EventFilter =
      std::function<bool(const QString& collection, const QString& fileName, const FileEntry& entry)>;
  std::unordered_set<const ItemRecord*> eventsWithIndexedNotesHolding(QByteArrayView foldedNeedle,
                                                                      const EventFilter& among);

  // Our own writes, recorded without reading the files back from disk, with
  // the stamp of the file as written: a change by another program since
  // never matches it, so the next refresh reads the file again.
  // The entry of the file written, none when its collection is gone.
  const FileEntry* recordWrite(const QString& collection, const QString& fileName, const FileStamp& written,
                               const QByteArray& bytes, std::shared_ptr<const ItemRecord> record);
  void recordRemoval(const QString& collection, const QString& fileName);
  void recordCollection(const QString& identifier, const QString& title, const QColor& color);
  void forgetCollection(const QString& identifier);

private:
  explicit RootIndex(QString folder);
  CollectionState newCollection(const QString& identifier);
  void refreshCollection(CollectionState& collection);
  // Reads the title and colour again where their files changed.
  void refreshCollectionLooks(CollectionState& collection);
  // Lists the collection's folder again when its stamp changed, queueing the
  // files whose stamps changed; false when the folder's stamp is the same.
  bool refreshCollectionFiles(CollectionState& collection, std::vector<ParseJob>& jobs);
  // Makes the collection's files those of `listing`, a listing of its folder
  // at `folderStamp`, keeping the entries of the names still there, and calls
  // `listed` with each file listed and the stamp the listing saw. The names of
  // the entries it drops go to `dropped` when given.
  using ListedFile = std::function<void(std::map<QString, FileEntry>::iterator file, const FileStamp& stamp)>;
  void takeListing(CollectionState& collection, const FileStamp& folderStamp, const FolderListing& listing,
                   const ListedFile& listed, std::vector<QString>* dropped = nullptr);
  // Stats every file of every collection.
  void collectAllChanges(std::vector<ParseJob>& jobs);
  // The first refresh: lists and stats every file on a thread of its own
  // while it opens the persistent index, whose rows give the entries of the
  // files listed with the stamps the rows hold.
  void readWithKeptRows(std::vector<ParseJob>& jobs);
  // Stats the files inotify named, and those changed too recently to trust.
  void collectNamedChanges(const FolderWatch::Changes& changes, std::vector<ParseJob>& jobs);
  // `name` is the key of `entry` in the collection's files, which the job
  // refers to.
  void addJobIfChanged(CollectionState& collection, const QString& name, FileEntry& entry,
                       std::vector<ParseJob>& jobs);
  // The same with the stamp the file has now.
  void addJobIfChanged(CollectionState& collection, const QString& name, FileEntry& entry,
                       const FileStamp& current, std::vector<ParseJob>& jobs);
  // Takes a file out of the table of UIDs and puts it back in with its new
  // record; the table is kept only while it is not to be made anew.
  void forgetUid(const QString& collection, const UidTable::File& file);
  void learnUid(const QString& collection, UidTable::File& file);
  void logSharedUid(const QString& uid);
  // Tells the lock that the collections are listed and files are read now.
  void beginReadingFiles();
  void changed(CollectionState& collection);
  void collectionsChanged();
  bool serves(const ItemRecord& record) const;
  // Names a file that gives no item, or items that are left out, in log lines.
  void logSkips(const QString& path, const ItemRecord* record) const;
  // The same for every file: a start logs the skips of files taken from the
  // persistent index as it does those of files it parses.
  void logAllSkips() const;
  // Takes what the run `jobs` found, handing the rows to the persistent index.
  void takeJobResults(std::span<ParseJob> jobs, qint64 now, bool first);
  // Gives each record whose notes were handed over to be written the row
  // that holds them, once written; `waiting` until all queued are.
  void takeRowsWritten(bool waiting);
  // The row that keeps `entry` in the persistent index; the record's notes go with it.
  DiskIndex::Change diskChange(const CollectionState& collection, const QString& name, const FileEntry& entry);

  QString folder_;
  RootLock mutex_;
  FileStamp folderStamp_;
  FolderWatch watch_;
  std::unique_ptr<DiskIndex> disk_; // opened by the first refresh
  bool watching_ = false;
  bool anyRecent_ = false; // some entry was changed too recently to trust its stamp
  bool notesInIndex_ = false; // some record taken from the index may still leave its notes there
  std::atomic<bool> servesEvents_ = false;
  std::atomic<bool> servesReminders_ = false;
  std::atomic<bool> earlyReadClaimed_ = false;
  std::atomic<bool> loggedAsFileOfCalendars_ = false;
  std::atomic<bool> loggedAsFileOfLists_ = false;
  std::atomic<bool> heldCollections_ = false;
  quint64 changedAt_; // the latest change count of any collection or of the set
  quint64 collectionsChangedAt_; // of the set of collections
  std::map<QString, CollectionState> collections_;
  UidTable uids_;
  bool uidsStale_ = true;
  std::vector<QString> newlyShared_; // UIDs that came to be held by several files, to be logged
  QSet<QString> sharedUidsLogged_; // in this process's life of the index
};

FileStamp stampOf(const QString& path);
QString displayNameFileName();
QString colorFileName();
QColor parseColor(const QByteArray& text);
QByteArray colorText(const QColor& color);

} // namespace eventkit
