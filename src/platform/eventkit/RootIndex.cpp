#include "RootIndex.h"

#include "ItemFile.h"
#include "Statistics.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/StableHash.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libical/ical.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unordered_set>
#include <unistd.h>

namespace eventkit {

struct ParseJob {
  CollectionState* collection;
  FileEntry* entry;
  const QString* name; // the key of `entry` in the collection's files
  FileStamp stamp;
  // The entry holds a version read before: the same content keeps its record.
  bool known = false;
  // Results.
  bool unchanged = false;
  quint64 hash = 0;
  std::shared_ptr<const ItemRecord> record;

  // Made when needed: a first start queues a job for every file.
  QString path() const { return collection->path + '/' + *name; }
};

namespace {

// A file changed less than this before it was read may change again without
// a new stamp (coarse file system clocks); such files are hashed again.
constexpr qint64 recentNs = 2'000'000'000;
constexpr size_t filesPerThreadAtLeast = 64;

qint64 wallClockNs() { return QDateTime::currentMSecsSinceEpoch() * 1'000'000; }

// One sequence for the change counts of every root of the process.
quint64 nextChangeCount() {
  static std::atomic<quint64> last{0};
  return ++last;
}

// The cores this process may run on: its affinity mask, which a pinned process
// narrows (hardware_concurrency counts every core of the machine).
size_t usableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (::sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return std::max(1u, std::thread::hardware_concurrency());
}

// Work spread over threads is taken in runs of this many, so the threads seldom
// meet on what is left.
constexpr size_t workPerRun = 32;

// Calls `work(i)` for each i below `count`, spread over threads on the usable
// cores, each thread given at least `atLeastPerThread` of them.
template <class Work> void inParallel(size_t count, size_t atLeastPerThread, const Work& work) {
  const size_t threads = std::min(usableCores(), count / atLeastPerThread + 1);
  if (threads <= 1) {
    for (size_t i = 0; i < count; ++i) work(i);
    return;
  }
  std::atomic<size_t> next{0};
  const auto takeRuns = [&] {
    for (size_t from = next.fetch_add(workPerRun); from < count; from = next.fetch_add(workPerRun))
      for (size_t i = from; i < std::min(count, from + workPerRun); ++i) work(i);
  };
  std::vector<std::thread> helpers;
  try {
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(takeRuns);
  } catch (const std::system_error&) {
    // No more threads to be had: those made and this one take every run.
  }
  takeRuns();
  for (auto& helper : helpers) helper.join();
}

// A stat costs a microsecond or two: a thread pays for itself over a few hundred.
constexpr size_t statsPerThreadAtLeast = 512;

// Judged by the later of its two times: a modification time can be set back
// (touch -d, cp -p, sync tools), the status-change time cannot.
bool isRecent(const FileStamp& stamp, qint64 now) {
  return std::max(stamp.modifiedNs, stamp.changedNs) > now - recentNs;
}

QByteArray readAll(const QString& path, bool* ok) {
  QFile file(path);
  *ok = file.open(QIODevice::ReadOnly);
  return *ok ? file.readAll() : QByteArray();
}

// Temporary files of the atomic writer older than this are left from a write
// that was cut off, and removed when their collection is loaded.
constexpr qint64 abandonedTemporaryNs = 10LL * 60 * 1'000'000'000;

enum class EntryType { missing, folder, file, brokenLink, other };

FileStamp stampOf(const struct stat& info) {
  return {static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
          static_cast<qint64>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec,
          static_cast<qint64>(info.st_size), static_cast<quint64>(info.st_ino)};
}

// What `name` in `folder` (or a path, with AT_FDCWD) is, following links,
// with its status in `info`; a link that leads nowhere (a missing target, a
// loop of links) is told from a missing entry.
EntryType entryTypeIn(int folder, const char* name, struct stat& info) {
  if (::fstatat(folder, name, &info, 0) == 0)
    return S_ISDIR(info.st_mode)   ? EntryType::folder
           : S_ISREG(info.st_mode) ? EntryType::file
                                   : EntryType::other;
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
    return EntryType::brokenLink;
  return EntryType::missing;
}

EntryType entryType(const QString& path) {
  struct stat info {};
  return entryTypeIn(AT_FDCWD, QFile::encodeName(path).constData(), info);
}

struct FolderEntry {
  quint32 at; // of the name in the listing's names
  quint32 size;
  EntryType type;
  bool mayBeLink; // the listing did not say it is a plain file or folder
  FileStamp stamp; // of an item file, stat'ed while listing
};

} // namespace

// The names stay bytes side by side, decoded only where a name is new: a
// large folder's names are most of what a listing holds.
struct FolderListing {
  QByteArray names; // each followed by a zero byte, for its stat
  std::vector<FolderEntry> entries; // in the order listed
  std::vector<quint32> order; // of `entries`, by their names' bytes
  std::vector<QString> temporaries; // hidden files named as the atomic writer names them
  int error = 0; // errno of a folder that could not be opened

  std::string_view bytesOf(const FolderEntry& entry) const { return {names.constData() + entry.at, entry.size}; }
  QUtf8StringView nameOf(const FolderEntry& entry) const { return {names.constData() + entry.at, entry.size}; }
  // Decoded as QFile::decodeName decodes.
  QString decodedName(const FolderEntry& entry) const {
    return QString::fromLocal8Bit(QByteArrayView(names.constData() + entry.at, entry.size));
  }
  // Calls `visit` with each entry in the order of the names' bytes.
  template <class Visit> void inNameOrder(const Visit& visit) const {
    for (const quint32 i : order) visit(entries[i]);
  }
};

namespace {

// A temporary of the atomic writer, left from a write of an item, a
// `displayname` or a `color` file.
bool isTemporaryName(const QString& name) {
  const auto target = foundation::fileNameOfTemporary(name);
  return target && (target->endsWith(QLatin1String(".ics")) || *target == displayNameFileName() ||
                    *target == colorFileName());
}

bool isItemName(std::string_view name) { return name.size() > 4 && name.ends_with(".ics"); }

// The places of the listing's entries in the order of their names' bytes.
// Each name's first eight bytes, read as one number, order most pairs
// without a look at the names: a large folder's sort is on a start's path.
std::vector<quint32> byNameBytes(const FolderListing& listing) {
  const auto prefixOf = [](std::string_view name) {
    quint64 prefix = 0;
    for (size_t i = 0; i < sizeof prefix; ++i)
      prefix = prefix << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
    return prefix;
  };
  std::vector<std::pair<quint64, quint32>> keyed(listing.entries.size());
  for (quint32 i = 0; i < keyed.size(); ++i) keyed[i] = {prefixOf(listing.bytesOf(listing.entries[i])), i};
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    if (a.first != b.first) return a.first < b.first;
    return listing.bytesOf(listing.entries[a.second]) < listing.bytesOf(listing.entries[b.second]);
  });
  std::vector<quint32> order(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
  return order;
}

// The entries of `folder`, in the order of their names' bytes. Each entry
// named like an item is stat'ed by its name in the open folder, following
// links, which tells its type as well.
FolderListing listFolder(const QString& folder) {
  FolderListing listing;
  const QByteArray encoded = QFile::encodeName(folder);
  DIR* directory = ::opendir(encoded.constData());
  if (!directory) {
    listing.error = errno;
    return listing;
  }
  QByteArray& names = listing.names;
  std::vector<FolderEntry>& entries = listing.entries;
  while (dirent* entry = ::readdir(directory)) {
    const std::string_view name(entry->d_name);
    if (name.front() == '.') {
      if (QString hidden = QFile::decodeName(entry->d_name); isTemporaryName(hidden))
        listing.temporaries.push_back(std::move(hidden));
      continue;
    }
    const unsigned char type = entry->d_type;
    FolderEntry item{quint32(names.size()), quint32(name.size()), EntryType::other, type != DT_DIR && type != DT_REG, {}};
    // Told below by a stat: item files, and entries the listing does not tell.
    if (!isItemName(name) && !item.mayBeLink) item.type = type == DT_DIR ? EntryType::folder : EntryType::file;
    names.append(name.data(), name.size());
    names.append('\0');
    entries.push_back(item);
  }
  // The stats of a folder's entries are independent of each other and of the listing.
  const int folderFd = ::dirfd(directory);
  inParallel(entries.size(), statsPerThreadAtLeast, [&](size_t i) {
    FolderEntry& item = entries[i];
    if (item.type != EntryType::other) return;
    struct stat info {};
    item.type = entryTypeIn(folderFd, names.constData() + item.at, info);
    if (item.type == EntryType::file && isItemName(listing.bytesOf(item))) item.stamp = stampOf(info);
  });
  ::closedir(directory);
  listing.order = byNameBytes(listing);
  return listing;
}

// A collection's folder, listed at `folderStamp`. A removal of the writer's
// abandoned temporaries changes the folder's stamp, so the folder is stamped
// and listed again.
struct CollectionListing {
  FileStamp folderStamp;
  FolderListing listing;
};

bool removeAbandonedTemporaries(const QString& folder, const std::vector<QString>& names);

// A collection's folder that cannot be read is listed empty, and named in one
// log line; one that is gone since it was found is not.
CollectionListing listCollection(const QString& path, const FileStamp& folderStamp) {
  CollectionListing listed{folderStamp, listFolder(path)};
  if (const int error = listed.listing.error; error && error != ENOENT && error != ENOTDIR)
    foundation::logLine("Skipping a calendar folder that cannot be read: ", foundation::Private(path));
  if (removeAbandonedTemporaries(path, listed.listing.temporaries))
    listed = {eventkit::stampOf(path), listFolder(path)};
  return listed;
}

void logBrokenLink(const QString& path) {
  foundation::logLine("Skipping a link that leads nowhere: ", foundation::Private(path));
}

// Whether an entry of a collection named like an item is an item file; a
// folder or a link leading nowhere is named in one log line.
bool isItemFile(const QString& path, EntryType type) {
  if (type == EntryType::folder)
    foundation::logLine("Skipping a folder named like a calendar item: ", foundation::Private(path));
  else if (type == EntryType::brokenLink)
    logBrokenLink(path);
  return type == EntryType::file;
}

// Whether an entry of the root is a collection; a link leading nowhere or
// back into `canonicalRoot` is named in one log line.
bool isCollectionFolder(const QString& path, const FolderEntry& entry, const QString& canonicalRoot) {
  if (entry.type == EntryType::brokenLink) logBrokenLink(path);
  if (entry.type != EntryType::folder) return false;
  if (!entry.mayBeLink) return true;
  const QString target = QFileInfo(path).canonicalFilePath();
  if (target != canonicalRoot && !canonicalRoot.startsWith(target + '/')) return true;
  foundation::logLine("Skipping a calendar folder that loops back into its root: ",
                      foundation::Private(path));
  return false;
}

// Removes the temporaries last modified before ten minutes ago; returns
// whether it removed any.
bool removeAbandonedTemporaries(const QString& folder, const std::vector<QString>& names) {
  const qint64 before = wallClockNs() - abandonedTemporaryNs;
  bool removed = false;
  for (const QString& name : names) {
    const QByteArray path = QFile::encodeName(folder + '/' + name);
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec < before)
      removed = ::unlink(path.constData()) == 0 || removed;
  }
  return removed;
}

QColor paletteColor(const QString& identifier) {
  static const QColor palette[] = {
      QColor(0x1B, 0xAD, 0xF8), QColor(0x63, 0xDA, 0x38), QColor(0xFF, 0x95, 0x00), QColor(0xCC, 0x73, 0xE1),
      QColor(0xFF, 0x2D, 0x55), QColor(0xFF, 0xCC, 0x00), QColor(0xA2, 0x84, 0x5E), QColor(0x5A, 0xC8, 0xFA)};
  return palette[foundation::xxh64(identifier.toUtf8()) % std::size(palette)];
}

void runJob(ParseJob& job) {
  bool ok = false;
  const QByteArray bytes = readAll(job.path(), &ok);
  job.hash = contentHash(bytes);
  if (ok && job.known && job.hash == job.entry->contentHash) {
    job.unchanged = true;
    return;
  }
  if (!ok) return;
  job.record = parseItemFile(bytes, *job.name);
  ++counters().filesParsed;
}

// Jobs are taken in pieces of this many, each handed on once all its jobs are run.
constexpr size_t jobsPerPiece = 4096;
static_assert(jobsPerPiece % workPerRun == 0, "a run of jobs never spans two pieces");
// Pieces handed to the index's writer and not yet written, at most.
constexpr size_t unwrittenPiecesAtMost = 3;

// Runs `jobs` on threads made once for all of them, and calls `take` on this
// thread with each piece of them in turn once all its jobs are run. The
// helpers go on with the next piece meanwhile, so neither a thread's start
// nor a wait for the slowest thread of a piece comes between two pieces; they
// run no job beyond the piece after the one waited for or being taken, so few
// results wait.
template <class Take> void runJobsInPieces(std::span<ParseJob> jobs, const Take& take) {
  icaltimezone_get_utc_timezone(); // initialised once, before the threads share it
  const size_t count = jobs.size();
  const size_t pieces = (count + jobsPerPiece - 1) / jobsPerPiece;
  const auto piece = [&](size_t p) { return jobs.subspan(p * jobsPerPiece, std::min(jobsPerPiece, count - p * jobsPerPiece)); };
  const size_t threads = std::min(usableCores(), count / filesPerThreadAtLeast + 1);
  if (threads <= 1) {
    for (size_t p = 0; p < pieces; ++p) {
      for (ParseJob& job : piece(p)) runJob(job);
      take(piece(p));
    }
    return;
  }
  std::mutex mutex;
  std::condition_variable room; // for the helpers: a run may be taken, or none is left
  std::condition_variable pieceRun; // for this thread: a piece's last run is done
  size_t next = 0; // the first job not taken
  size_t limit = std::min(count, 2 * jobsPerPiece); // no job is taken from here on
  std::vector<size_t> left(pieces); // of each piece, the jobs not run
  for (size_t p = 0; p < pieces; ++p) left[p] = piece(p).size();
  // Takes the next run (with `lock` held) and runs it (without).
  const auto runNext = [&](std::unique_lock<std::mutex>& lock) {
    const size_t from = next;
    const size_t to = std::min(count, from + workPerRun);
    next = to;
    lock.unlock();
    for (size_t i = from; i < to; ++i) runJob(jobs[i]);
    lock.lock();
    if ((left[from / jobsPerPiece] -= to - from) == 0) pieceRun.notify_one();
  };
  const auto help = [&] {
    std::unique_lock lock(mutex);
    while (true) {
      room.wait(lock, [&] { return next < limit || next == count; });
      if (next == count) return;
      runNext(lock);
    }
  };
  std::vector<std::thread> helpers;
  try {
    for (size_t t = 1; t < threads; ++t) helpers.emplace_back(help);
  } catch (const std::system_error&) {
    // No more threads to be had: those made and this one run every job.
  }
  std::unique_lock lock(mutex);
  for (size_t p = 0; p < pieces; ++p) {
    while (left[p] > 0) {
      if (next < limit)
        runNext(lock);
      else
        pieceRun.wait(lock);
    }
    lock.unlock();
    take(piece(p));
    lock.lock();
    limit = std::min(count, (p + 3) * jobsPerPiece);
    room.notify_all();
  }
  lock.unlock();
  for (auto& helper : helpers) helper.join();
}

} // namespace

namespace {

FileStamp stampIn(int folder, const QString& name) {
  struct stat info {};
  if (::fstatat(folder, QFile::encodeName(name).constData(), &info, 0) != 0) return {};
  return stampOf(info);
}

} // namespace

FileStamp stampOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return stampOf(info);
}

QString displayNameFileName() { return QStringLiteral("displayname"); }
QString colorFileName() { return QStringLiteral("color"); }

QColor parseColor(const QByteArray& text) {
  const QByteArray value = text.trimmed();
  if (value.size() == 9 && value.startsWith('#')) {
    // #RRGGBBAA, as vdir writes alpha last.
    bool ok = false;
    const uint rgba = value.mid(1).toUInt(&ok, 16);
    if (ok) return QColor((rgba >> 24) & 0xFF, (rgba >> 16) & 0xFF, (rgba >> 8) & 0xFF, rgba & 0xFF);
  }
  const QColor color(QString::fromLatin1(value));
  return color.isValid() ? color : QColor();
}

QByteArray colorText(const QColor& color) { return color.name(QColor::HexRgb).toUpper().toLatin1(); }

RootIndex::RootIndex(QString folder)
    : folder_(std::move(folder)), changedAt_(nextChangeCount()), collectionsChangedAt_(changedAt_) {}

void RootIndex::changed(CollectionState& collection) { collection.changedAt = changedAt_ = nextChangeCount(); }

void RootIndex::collectionsChanged() { collectionsChangedAt_ = changedAt_ = nextChangeCount(); }

quint64 RootIndex::changeCount(const QSet<QString>& identifiers) const {
  quint64 latest = collectionsChangedAt_;
  for (const QString& identifier : identifiers)
    if (const CollectionState* named = collection(identifier)) latest = std::max(latest, named->changedAt);
  return latest;
}

std::shared_ptr<RootIndex> RootIndex::forFolder(const QString& folder) {
  static std::mutex registryMutex;
  static std::map<QString, std::weak_ptr<RootIndex>> registry;
  const QString key = QDir::cleanPath(QDir(folder).absolutePath());
  std::lock_guard lock(registryMutex);
  std::weak_ptr<RootIndex>& kept = registry[key];
  std::shared_ptr<RootIndex> index = kept.lock();
  if (!index) {
    index.reset(new RootIndex(key));
    kept = index;
  }
  return index;
}

RootIndex::~RootIndex() {
  // The records, file entries and names of a large root are a few hundred
  // thousand small blocks: they are freed on a thread of their own, so neither
  // a quit nor the next start waits for them (freed here when no thread can be made).
  auto kept = std::make_unique<std::pair<decltype(collections_), decltype(uids_)>>(std::move(collections_),
                                                                                   std::move(uids_));
  try {
    std::thread([kept = std::move(kept)] {}).detach();
  } catch (const std::system_error&) {
  }
}

Source RootIndex::source() const {
  const QString identifier = QString::fromLatin1(
      QCryptographicHash::hash(folder_.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
  return Source{identifier, folder_, Source::SourceType::local};
}

void RootIndex::refreshCollections() {
  const FileStamp stamp = stampOf(folder_);
  if (stamp != folderStamp_) {
    folderStamp_ = stamp;
    std::map<QString, CollectionState> present;
    const QString canonicalRoot = QFileInfo(folder_).canonicalFilePath();
    const FolderListing listing = listFolder(folder_);
    listing.inNameOrder([&](const FolderEntry& entry) {
      const QString name = listing.decodedName(entry);
      if (!isCollectionFolder(folder_ + '/' + name, entry, canonicalRoot)) return;
      auto found = collections_.find(name);
      present.emplace(name, found != collections_.end() ? std::move(found->second) : newCollection(name));
    });
    const bool sameSet = std::equal(present.begin(), present.end(), collections_.begin(), collections_.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; });
    // A collection gone takes its files, which the table of UIDs views.
    if (!sameSet) uidsStale_ = true;
    collections_ = std::move(present);
    heldCollections_ = !collections_.empty();
    if (!sameSet) collectionsChanged();
  }
  for (auto& [identifier, collection] : collections_) refreshCollection(collection);
}

const EventSpans& CollectionState::eventSpans() const {
  if (spans) return *spans;
  EventSpans built;
  built.singles.reserve(files.size());
  for (const auto& file : files) {
    const ItemRecord* record = file.second.record.get();
    if (!record || record->kind != ItemKind::event) continue;
    const EventSpan span{record->start, &file};
    if (record->series) {
      built.series.push_back(span);
    } else {
      built.singles.push_back(span);
      built.longest = std::max(built.longest, record->end.timeIntervalSince(record->start));
    }
  }
  std::sort(built.singles.begin(), built.singles.end(),
            [](const EventSpan& a, const EventSpan& b) { return a.start < b.start; });
  spans = std::move(built);
  return *spans;
}

CollectionState RootIndex::newCollection(const QString& identifier) {
  CollectionState collection;
  collection.identifier = identifier;
  collection.path = folder_ + '/' + identifier;
  // Watched before it is read, so no change falls between the two; before the
  // first refresh, by that refresh (a watch of a large folder takes a while).
  if (watching_) watch_.watch(collection.path, identifier);
  return collection;
}

void RootIndex::addJobIfChanged(CollectionState& collection, const QString& name, FileEntry& entry,
                                std::vector<ParseJob>& jobs) {
  addJobIfChanged(collection, name, entry, stampOf(collection.path + '/' + name), jobs);
}

void RootIndex::addJobIfChanged(CollectionState& collection, const QString& name, FileEntry& entry,
                                const FileStamp& current, std::vector<ParseJob>& jobs) {
  if (current != entry.stamp || entry.recent)
    jobs.push_back(ParseJob{&collection, &entry, &name, current, entry.stamp != FileStamp{}, false, 0, nullptr});
}

void RootIndex::collectAllChanges(std::vector<ParseJob>& jobs) {
  refreshCollections();
  for (auto& [identifier, collection] : collections_) {
    if (refreshCollectionFiles(collection, jobs)) continue;
    std::vector<std::map<QString, FileEntry>::iterator> files;
    files.reserve(collection.files.size());
    for (auto file = collection.files.begin(); file != collection.files.end(); ++file) files.push_back(file);
    // Each file stat'ed by its name in the open folder, not by walking its whole path.
    std::vector<FileStamp> stamps(files.size());
    const int folder = ::open(QFile::encodeName(collection.path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
      inParallel(files.size(), statsPerThreadAtLeast, [&](size_t i) { stamps[i] = stampIn(folder, files[i]->first); });
      ::close(folder);
    }
    for (size_t i = 0; i < files.size(); ++i) addJobIfChanged(collection, files[i]->first, files[i]->second, stamps[i], jobs);
  }
}

void RootIndex::readWithKeptRows(std::vector<ParseJob>& jobs) {
  // The collections' folders are listed and their files stat'ed beside the
  // reading of the persistent index, whose rows become the collections'
  // entries as they come. Then a listed file whose row has the stamp the
  // listing saw keeps the row's record; any other file is read, and the rows
  // of files no longer there are dropped.
  refreshCollections();
  beginReadingFiles();
  std::vector<CollectionState*> states;
  std::vector<QString> paths;
  for (auto& [identifier, collection] : collections_) {
    states.push_back(&collection);
    paths.push_back(collection.path);
  }
  std::vector<CollectionListing> listings(paths.size());
  const auto listAll = [&paths, &listings] {
    for (size_t i = 0; i < paths.size(); ++i) listings[i] = listCollection(paths[i], eventkit::stampOf(paths[i]));
  };
  std::thread lister;
  try {
    lister = std::thread(listAll);
  } catch (const std::system_error&) {
    listAll(); // no thread to be had: listed first
  }
  std::set<QString> goneCollections;
  QByteArray lastFolder;
  CollectionState* collection = nullptr;
  const auto take = [&](QByteArrayView folder, QByteArrayView fileName, DiskIndex::Row&& row) {
    if (lastFolder.isNull() || folder != lastFolder) {
      lastFolder = folder.toByteArray();
      const QString identifier = QString::fromUtf8(folder);
      const auto found = collections_.find(identifier);
      collection = found == collections_.end() ? nullptr : &found->second;
      if (!collection) goneCollections.insert(identifier);
    }
    if (!collection) return;
    // Rows are mostly in the order of their names: each goes in at the end.
    FileEntry& entry =
        collection->files.try_emplace(collection->files.end(), QString::fromUtf8(fileName))->second;
    if (entry.record) return;
    entry = FileEntry{row.stamp, row.contentHash, std::move(row.record), row.recent};
    notesInIndex_ = notesInIndex_ || entry.record->notesRow;
  };
  const auto discard = [&] {
    for (CollectionState* state : states) state->files.clear();
    goneCollections.clear();
    lastFolder.clear();
    notesInIndex_ = false;
  };
  disk_ = DiskIndex::open(folder_, {take, discard});
  if (lister.joinable()) lister.join();
  std::vector<DiskIndex::Change> forgotten;
  for (size_t i = 0; i < states.size(); ++i) {
    CollectionState& state = *states[i];
    std::vector<QString> dropped;
    const auto queue = [&](std::map<QString, FileEntry>::iterator file, const FileStamp& stamp) {
      FileEntry& entry = file->second;
      if (entry.record)
        addJobIfChanged(state, file->first, entry, stamp, jobs);
      else
        jobs.push_back(ParseJob{&state, &entry, &file->first, stamp, false, false, 0, nullptr});
    };
    takeListing(state, listings[i].folderStamp, listings[i].listing, queue, &dropped);
    listings[i] = {};
    for (QString& name : dropped) forgotten.push_back(DiskIndex::removal(state.identifier, std::move(name)));
  }
  if (!disk_) return;
  for (const QString& identifier : goneCollections)
    forgotten.push_back(DiskIndex::collectionRemoval(identifier));
  disk_->apply(std::move(forgotten));
}

DiskIndex::Change RootIndex::diskChange(const CollectionState& collection, const QString& name,
                                       const FileEntry& entry) {
  if (!entry.record) return DiskIndex::removal(collection.identifier, name);
  const ItemRecord& record = *entry.record;
  notesOf(record, collection.path + '/' + name, entry);
  DiskIndex::Row row{entry.stamp, entry.contentHash, entry.recent, entry.record, nullptr};
  // The notes go with the row and are read from the index when needed, so a
  // first start does not hold the notes of every file.
  if (record.notes) {
    row.notes = std::move(record.notes);
    record.notesRow = ItemRecord::pendingRow;
    notesInIndex_ = true;
  }
  return DiskIndex::writing(collection.identifier, name, std::move(row));
}

void RootIndex::takeRowsWritten(bool waiting) {
  if (!disk_) return;
  for (const auto& [record, row] : waiting ? disk_->rowsWritten() : disk_->rowsWrittenSoFar())
    record->notesRow = row;
}

void RootIndex::collectNamedChanges(const FolderWatch::Changes& changes, std::vector<ParseJob>& jobs) {
  if (changes.names.count(QString())) refreshCollections();
  for (auto& [identifier, collection] : collections_) {
    if (collection.folderStamp == FileStamp{}) {
      // New since the last refresh: read in full.
      refreshCollectionFiles(collection, jobs);
      continue;
    }
    const auto named = changes.names.find(identifier);
    if (named == changes.names.end()) continue;
    QStringList names = named->second.values();
    names.sort();
    if (names.contains(displayNameFileName()) || names.contains(colorFileName()))
      refreshCollection(collection);
    for (const QString& name : std::as_const(names)) {
      if (name.startsWith('.') || !name.endsWith(QLatin1String(".ics"))) continue;
      collection.spans.reset();
      if (const QString path = collection.path + '/' + name; !isItemFile(path, entryType(path))) {
        if (const auto file = collection.files.find(name); file != collection.files.end()) {
          forgetUid(collection.identifier, *file);
          collection.files.erase(file);
          changed(collection);
        }
        continue;
      }
      const auto file = collection.files.try_emplace(name).first;
      addJobIfChanged(collection, file->first, file->second, jobs);
    }
  }
  if (!anyRecent_) return;
  anyRecent_ = false;
  std::set<const FileEntry*> queued;
  for (const auto& job : jobs) queued.insert(job.entry);
  for (auto& [identifier, collection] : collections_)
    for (auto& [name, entry] : collection.files)
      if (entry.recent && !queued.count(&entry)) addJobIfChanged(collection, name, entry, jobs);
}

bool RootIndex::serves(const ItemRecord& record) const {
  return record.kind == ItemKind::event ? servesEvents_ : servesReminders_;
}

void RootIndex::logSkips(const QString& file, const ItemRecord* record) const {
  const foundation::Private path(file);
  if (!record)
    foundation::logLine("Skipping a calendar file that cannot be read: ", path);
  else if (!serves(*record))
    foundation::logLine(record->kind == ItemKind::reminder ? "Skipping a reminder in a folder of calendars: "
                                                           : "Skipping an event in a folder of reminder lists: ",
                        path);
  if (record && record->otherItems)
    foundation::logLine("Skipping the items of a second UID in a calendar file: ", path);
}

void RootIndex::logAllSkips() const {
  for (const auto& [identifier, collection] : collections_)
    for (const auto& [name, entry] : collection.files)
      if (!entry.record || entry.record->otherItems || !serves(*entry.record))
        logSkips(collection.path + '/' + name, entry.record.get());
}

const FoldedText* RootIndex::notesOf(const ItemRecord& record, const QString& path, const FileEntry& entry) {
  // Notes still being written are read from the file, not waited for.
  if (record.notesRow == ItemRecord::pendingRow) takeRowsWritten(false);
  if (!record.notesRow) return record.notes.get();
  if (disk_ && record.notesRow != ItemRecord::pendingRow)
    disk_->notes(std::array{DiskIndex::NotesRow{record.notesRow, entry.contentHash}},
                 [&](size_t, QByteArrayView notes) {
                   record.notes = std::make_unique<const FoldedText>(FoldedText::fromData(notes.toByteArray()));
                 });
  if (!record.notes) {
    // The row was replaced or cannot be read: the file is the truth.
    bool ok = false;
    const QByteArray bytes = readAll(path, &ok);
    const auto parsed = ok ? parseItemFile(bytes, QStringView()) : nullptr;
    if (parsed && parsed->notes) record.notes = std::make_unique<const FoldedText>(*parsed->notes);
  }
  record.notesRow = 0;
  return record.notes.get();
}

void RootIndex::fillNotes(std::span<const NotesWanted> wanted) {
  const auto inIndex = [](const ItemRecord& record) {
    return record.notesRow && record.notesRow != ItemRecord::pendingRow;
  };
  if (std::any_of(wanted.begin(), wanted.end(),
                  [](const NotesWanted& w) { return w.record->notesRow == ItemRecord::pendingRow; }))
    takeRowsWritten(false);
  // The items whose notes are left in the index, by row and file version.
  std::vector<size_t> byRow;
  if (disk_)
    for (size_t i = 0; i < wanted.size(); ++i)
      if (inIndex(*wanted[i].record)) byRow.push_back(i);
  const auto versionOf = [&](size_t i) {
    return std::pair(wanted[i].record->notesRow, wanted[i].entry->contentHash);
  };
  std::sort(byRow.begin(), byRow.end(), [&](size_t a, size_t b) { return versionOf(a) < versionOf(b); });
  std::vector<DiskIndex::NotesRow> rows;
  std::vector<size_t> rowOf(wanted.size()); // the place in `rows` of an item of `byRow`
  for (size_t i : byRow) {
    if (rows.empty() || versionOf(i) != std::pair(rows.back().row, rows.back().contentHash))
      rows.push_back({wanted[i].record->notesRow, wanted[i].entry->contentHash});
    rowOf[i] = rows.size() - 1;
  }
  std::vector<std::optional<QString>> texts(rows.size());
  if (!rows.empty())
    disk_->notes(rows, [&](size_t at, QByteArrayView notes) { texts[at] = FoldedText::textOf(notes); });
  std::vector<bool> taken(wanted.size());
  for (size_t i : byRow)
    if (const auto& text = texts[rowOf[i]]) {
      *wanted[i].notes = *text;
      taken[i] = true;
    }
  // Rows replaced or unreadable, and notes held by the records: the files are the truth.
  for (size_t i = 0; i < wanted.size(); ++i) {
    if (taken[i]) continue;
    const FoldedText* notes = notesOf(*wanted[i].record, *wanted[i].path, *wanted[i].entry);
    *wanted[i].notes = notes ? std::optional<QString>(notes->text()) : std::nullopt;
  }
}

std::unordered_set<const ItemRecord*> RootIndex::eventsWithIndexedNotesHolding(QByteArrayView foldedNeedle,
                                                                             const EventFilter& among) {
  std::unordered_set<const ItemRecord*> holding;
  if (!notesInIndex_) return holding;
  takeRowsWritten(true);
  // Each row with the file whose record waits for it, side by side in 16 bytes.
  using File = std::pair<const QString, FileEntry>;
  std::vector<std::pair<qint64, const File*>> waiting;
  size_t files = 0;
  for (const auto& [identifier, collection] : collections_) files += collection.files.size();
  waiting.reserve(files);
  for (const auto& [identifier, collection] : collections_)
    for (const File& file : collection.files)
      if (const ItemRecord* record = file.second.record.get();
          record && record->notesRow && record->kind == ItemKind::event &&
          among(identifier, file.first, file.second))
        waiting.emplace_back(record->notesRow, &file);
  if (waiting.empty()) return holding;
  // Both in the order of rows: one walk pairs each row with its record.
  std::sort(waiting.begin(), waiting.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<bool> seen(waiting.size());
  if (disk_) {
    size_t next = 0;
    disk_->scanNotes([&](qint64 row, quint64 contentHash, QByteArrayView notes) {
      while (next < waiting.size() && waiting[next].first < row) ++next;
      if (next == waiting.size() || waiting[next].first != row ||
          waiting[next].second->second.contentHash != contentHash || !FoldedText::isStoredForm(notes))
        return;
      seen[next] = true;
      if (FoldedText::storedFormContains(notes, foldedNeedle))
        holding.insert(waiting[next].second->second.record.get());
    });
  }
  // Rows replaced or unreadable: the files are the truth, and their notes are kept.
  std::unordered_set<const File*> unseen;
  for (size_t i = 0; i < waiting.size(); ++i)
    if (!seen[i]) unseen.insert(waiting[i].second);
  if (!unseen.empty())
    for (const auto& [identifier, collection] : collections_)
      for (const File& file : collection.files)
        if (unseen.count(&file))
          notesOf(*file.second.record, collection.path + '/' + file.first, file.second);
  return holding;
}

void RootIndex::serve(EntityType type) { (type == EntityType::event ? servesEvents_ : servesReminders_) = true; }

void RootIndex::logIfAFile(EntityType type) {
  std::atomic<bool>& logged = type == EntityType::event ? loggedAsFileOfCalendars_ : loggedAsFileOfLists_;
  if (entryType(folder_) != EntryType::file || logged.exchange(true)) return;
  foundation::logLine(type == EntityType::event ? "Skipping a folder of calendars that is a file: "
                                                : "Skipping a folder of reminder lists that is a file: ",
                      foundation::Private(folder_));
}

std::vector<CollectionLooks> RootIndex::collectionLooks() const {
  std::vector<CollectionLooks> looks;
  looks.reserve(collections_.size());
  for (const auto& [identifier, collection] : collections_)
    looks.push_back({identifier, collection.title, collection.color});
  return looks;
}

void RootIndex::beginReadingFiles() { mutex_.beginReadingFiles(collectionLooks()); }

void RootIndex::refresh() {
  struct FilesRead {
    RootLock& lock;
    ~FilesRead() { lock.endReadingFiles(); }
  } filesRead{mutex_};
  takeRowsWritten(false);
  std::vector<ParseJob> jobs;
  const bool first = !watching_;
  if (first) {
    // Watched before it is read, so no change falls between the two; the
    // collections listed before are listed again, their looks read again.
    watch_.watch(folder_, QString());
    for (const auto& [identifier, collection] : collections_) watch_.watch(collection.path, identifier);
    watching_ = true;
    watch_.take();
    uidsStale_ = true;
    readWithKeptRows(jobs);
  } else if (const FolderWatch::Changes changes = watch_.take(); changes.everything) {
    collectAllChanges(jobs);
  } else {
    collectNamedChanges(changes, jobs);
  }
  if (jobs.empty()) {
    if (first) logAllSkips();
    updateUids();
    return;
  }
  beginReadingFiles();
  const qint64 now = wallClockNs();
  // In pieces, each handed to the index as it is parsed, so the notes of a
  // first start are written while it goes on rather than all held.
  runJobsInPieces(jobs, [&](std::span<ParseJob> piece) {
    // The parse waits where the writer falls far behind (on many cores), so
    // the notes not yet written stay within a bound.
    if (disk_) disk_->waitUntilUnwrittenAtMost(unwrittenPiecesAtMost * jobsPerPiece);
    takeJobResults(piece, now, first);
    takeRowsWritten(false);
  });
  if (first) logAllSkips();
  updateUids();
}

void RootIndex::takeJobResults(std::span<ParseJob> jobs, qint64 now, bool first) {
  std::vector<DiskIndex::Change> changes;
  changes.reserve(jobs.size());
  for (auto& job : jobs) {
    FileEntry& entry = *job.entry;
    const bool recent = isRecent(job.stamp, now);
    // A row that would be written as it is stays as it is.
    const bool rowChanged = !job.unchanged || entry.stamp != job.stamp || entry.recent != recent;
    entry.stamp = job.stamp;
    entry.recent = recent;
    anyRecent_ = anyRecent_ || entry.recent;
    if (!job.unchanged) {
      if (!first) logSkips(job.path(), job.record.get());
      entry.contentHash = job.hash;
      UidTable::File* file = uidsStale_ ? nullptr : &*job.collection->files.find(*job.name);
      if (file) forgetUid(job.collection->identifier, *file);
      entry.record = std::move(job.record);
      if (file) learnUid(job.collection->identifier, *file);
      job.collection->spans.reset();
      changed(*job.collection);
    }
    if (disk_ && rowChanged) changes.push_back(diskChange(*job.collection, *job.name, entry));
  }
  if (disk_) disk_->apply(std::move(changes));
}

void RootIndex::refreshCollection(CollectionState& collection) {
  const QString title = collection.title;
  const QColor color = collection.color;
  refreshCollectionLooks(collection);
  if (collection.title != title || collection.color != color) changed(collection);
}

void RootIndex::refreshCollectionLooks(CollectionState& collection) {
  const QString displayNamePath = collection.path + '/' + displayNameFileName();
  const FileStamp displayNameStamp = stampOf(displayNamePath);
  if (displayNameStamp != collection.displayNameStamp || collection.title.isEmpty()) {
    collection.displayNameStamp = displayNameStamp;
    bool ok = false;
    const QString title = QString::fromUtf8(readAll(displayNamePath, &ok)).trimmed();
    collection.title = title.isEmpty() ? collection.identifier : title;
  }
  const QString colorPath = collection.path + '/' + colorFileName();
  const FileStamp colorStamp = stampOf(colorPath);
  if (colorStamp != collection.colorStamp || !collection.color.isValid()) {
    collection.colorStamp = colorStamp;
    bool ok = false;
    const QColor color = parseColor(readAll(colorPath, &ok));
    collection.color = color.isValid() ? color : paletteColor(collection.identifier);
  }
}

bool RootIndex::refreshCollectionFiles(CollectionState& collection, std::vector<ParseJob>& jobs) {
  const FileStamp folderStamp = stampOf(collection.path);
  if (folderStamp == collection.folderStamp) return false;
  const CollectionListing listed = listCollection(collection.path, folderStamp);
  takeListing(collection, listed.folderStamp, listed.listing,
              [&](std::map<QString, FileEntry>::iterator file, const FileStamp& stamp) {
                addJobIfChanged(collection, file->first, file->second, stamp, jobs);
              });
  return true;
}

void RootIndex::takeListing(CollectionState& collection, const FileStamp& folderStamp, const FolderListing& listing,
                            const ListedFile& listed, std::vector<QString>* dropped) {
  collection.folderStamp = folderStamp;
  std::map<QString, FileEntry>& files = collection.files;
  std::vector<const FileEntry*> kept;
  kept.reserve(listing.entries.size());
  bool namesChanged = false;
  // The listing is in name order (of bytes, as QString orders all but rare
  // names), so the entry after the last one found is tried first, and a new
  // one is put in place without searching.
  auto next = files.begin();
  listing.inNameOrder([&](const FolderEntry& entry) {
    if (!isItemName(listing.bytesOf(entry))) return;
    // The path only for the log line of an entry that is not a file.
    if (entry.type != EntryType::file &&
        !isItemFile(collection.path + '/' + listing.decodedName(entry), entry.type))
      return;
    const QUtf8StringView name = listing.nameOf(entry);
    auto file = next != files.end() && QAnyStringView::equal(next->first, name) ? next : files.end();
    if (file == files.end()) {
      QString decoded = listing.decodedName(entry);
      file = files.find(decoded);
      if (file == files.end()) {
        file = files.emplace_hint(next, std::move(decoded), FileEntry{});
        namesChanged = true;
      }
    }
    next = std::next(file);
    kept.push_back(&file->second);
    listed(file, entry.stamp);
  });
  if (files.size() != kept.size()) {
    std::sort(kept.begin(), kept.end());
    for (auto file = files.begin(); file != files.end();) {
      if (std::binary_search(kept.begin(), kept.end(), &file->second)) {
        ++file;
        continue;
      }
      if (dropped) dropped->push_back(file->first);
      forgetUid(collection.identifier, *file);
      file = files.erase(file);
      namesChanged = true;
    }
  }
  collection.spans.reset();
  if (namesChanged) changed(collection);
}

const CollectionState* RootIndex::collection(const QString& identifier) const {
  auto found = collections_.find(identifier);
  return found == collections_.end() ? nullptr : &found->second;
}

void RootIndex::forgetUid(const QString& collection, const UidTable::File& file) {
  if (!uidsStale_ && file.second.record) uids_.remove(collection, file);
}

void RootIndex::learnUid(const QString& collection, UidTable::File& file) {
  if (uidsStale_ || !file.second.record) return;
  if (uids_.add(collection, file)) newlyShared_.push_back(file.second.record->uidIn(file.first));
}

void RootIndex::updateUids() {
  if (uidsStale_) {
    uids_.clear();
    qsizetype files = 0;
    for (const auto& [identifier, collection] : collections_) files += qsizetype(collection.files.size());
    uids_.reserve(files);
    uidsStale_ = false;
    for (auto& [identifier, collection] : collections_)
      for (auto& file : collection.files) learnUid(identifier, file);
  }
  for (const QString& uid : std::exchange(newlyShared_, {})) logSharedUid(uid);
}

void RootIndex::logSharedUid(const QString& uid) {
  const auto holders = uids_.holdersOf(uid);
  if (holders.size() < 2 || sharedUidsLogged_.contains(uid)) return;
  sharedUidsLogged_.insert(uid);
  QStringList paths;
  for (const UidTable::Holder& holder : holders)
    paths << foundation::LogPart(foundation::Private(folder_ + '/' + holder.collection + '/' + holder.file->first))
                 .text();
  foundation::logLine("Several calendar files hold one UID, each an item of its own: ", paths.join(QStringLiteral(", ")));
}

std::optional<ItemLocation> RootIndex::itemNamed(QStringView name) const {
  const auto locationOf = [this](const QString& identifier, const UidTable::File& file) -> std::optional<ItemLocation> {
    const CollectionState* state = collection(identifier);
    if (!state || !file.second.record) return std::nullopt;
    return ItemLocation{state, file.first, &file.second};
  };
  if (const auto holders = uids_.holdersOf(name); !holders.empty())
    return locationOf(holders.front().collection, *holders.front().file);
  const auto named = namedFile(name);
  if (!named) return std::nullopt;
  const CollectionState* state = collection(named->collection);
  if (!state) return std::nullopt;
  const auto file = state->files.find(named->fileName);
  if (file == state->files.end() || !file->second.record || file->second.record->uidViewIn(file->first) != named->uid)
    return std::nullopt;
  return locationOf(named->collection, *file);
}

const FileEntry* RootIndex::recordWrite(const QString& collection, const QString& fileName,
                                        const FileStamp& written, const QByteArray& bytes,
                                        std::shared_ptr<const ItemRecord> record) {
  auto state = collections_.find(collection);
  if (state == collections_.end()) return nullptr;
  const auto file = state->second.files.try_emplace(fileName).first;
  FileEntry& entry = file->second;
  entry.stamp = written;
  entry.contentHash = contentHash(bytes);
  entry.recent = isRecent(entry.stamp, wallClockNs());
  anyRecent_ = anyRecent_ || entry.recent;
  state->second.spans.reset();
  changed(state->second);
  forgetUid(collection, *file);
  entry.record = std::move(record);
  learnUid(collection, *file);
  if (disk_) disk_->apply(diskChange(state->second, fileName, entry));
  return &entry;
}

void RootIndex::recordRemoval(const QString& collection, const QString& fileName) {
  auto state = collections_.find(collection);
  if (state == collections_.end()) return;
  if (const auto file = state->second.files.find(fileName); file != state->second.files.end()) {
    forgetUid(collection, *file);
    state->second.files.erase(file);
  }
  state->second.spans.reset();
  changed(state->second);
  if (disk_) disk_->apply(DiskIndex::removal(collection, fileName));
}

void RootIndex::recordCollection(const QString& identifier, const QString& title, const QColor& color) {
  auto found = collections_.find(identifier);
  if (found == collections_.end()) {
    found = collections_.emplace(identifier, newCollection(identifier)).first;
    heldCollections_ = true;
    collectionsChanged();
  }
  CollectionState& state = found->second;
  changed(state);
  state.title = title;
  state.color = color;
  state.displayNameStamp = stampOf(state.path + '/' + displayNameFileName());
  state.colorStamp = stampOf(state.path + '/' + colorFileName());
}

void RootIndex::forgetCollection(const QString& identifier) {
  if (collections_.erase(identifier)) collectionsChanged();
  heldCollections_ = !collections_.empty();
  uidsStale_ = true;
  if (disk_) disk_->apply(DiskIndex::collectionRemoval(identifier));
}

} // namespace eventkit
