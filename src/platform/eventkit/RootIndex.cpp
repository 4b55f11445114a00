#include "RootIndex.h"

#include "ItemFile.h"
#include "Statistics.h"

#include "foundation/Log.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <libical/ical.h>

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace eventkit {

struct ParseJob {
  CollectionState* collection;
  FileEntry* entry;
  QString path;
  FileStamp stamp;
  bool recheck = false; // same stamp, recent: compare the content only
  // Results.
  bool unchanged = false;
  quint64 hash = 0;
  std::shared_ptr<const ItemRecord> record;
};

namespace {

// A file modified less than this before it was read may change again without
// a new stamp (coarse file system clocks); such files are hashed again.
constexpr qint64 recentNs = 2'000'000'000;
constexpr size_t filesPerThreadAtLeast = 64;

qint64 wallClockNs() { return QDateTime::currentMSecsSinceEpoch() * 1'000'000; }

QByteArray readAll(const QString& path, bool* ok) {
  QFile file(path);
  *ok = file.open(QIODevice::ReadOnly);
  return *ok ? file.readAll() : QByteArray();
}

enum class EntryKind { folder, file };

// The names of the visible folders or regular files in `folder`.
std::vector<QString> listEntries(const QString& folder, EntryKind kind) {
  std::vector<QString> names;
  DIR* directory = ::opendir(QFile::encodeName(folder).constData());
  if (!directory) return names;
  while (dirent* entry = ::readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    unsigned char type = entry->d_type;
    if (type == DT_UNKNOWN || type == DT_LNK) {
      struct stat info {};
      const QByteArray path = QFile::encodeName(folder) + '/' + entry->d_name;
      if (::stat(path.constData(), &info) != 0) continue;
      type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    const QString name = QFile::decodeName(entry->d_name);
    if (kind == EntryKind::folder && type == DT_DIR) names.push_back(name);
    if (kind == EntryKind::file && type == DT_REG && name.endsWith(QLatin1String(".ics")))
      names.push_back(name);
  }
  ::closedir(directory);
  return names;
}

QColor paletteColor(const QString& identifier) {
  static const QColor palette[] = {
      QColor(0x1B, 0xAD, 0xF8), QColor(0x63, 0xDA, 0x38), QColor(0xFF, 0x95, 0x00), QColor(0xCC, 0x73, 0xE1),
      QColor(0xFF, 0x2D, 0x55), QColor(0xFF, 0xCC, 0x00), QColor(0xA2, 0x84, 0x5E), QColor(0x5A, 0xC8, 0xFA)};
  return palette[qHash(identifier, 0) % std::size(palette)];
}

void runJob(ParseJob& job) {
  bool ok = false;
  const QByteArray bytes = readAll(job.path, &ok);
  job.hash = contentHash(bytes);
  if (ok && job.recheck && job.hash == job.entry->contentHash) {
    job.unchanged = true;
    return;
  }
  if (!ok) return;
  job.record = parseItemFile(bytes);
  ++counters().filesParsed;
}

void runJobs(std::vector<ParseJob>& jobs) {
  const size_t threads = std::min<size_t>(std::max(1u, std::thread::hardware_concurrency()),
                                          jobs.size() / filesPerThreadAtLeast + 1);
  if (threads <= 1) {
    for (auto& job : jobs) runJob(job);
    return;
  }
  icaltimezone_get_utc_timezone(); // initialised once, before the workers share it
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (size_t t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (size_t i = next++; i < jobs.size(); i = next++) runJob(jobs[i]);
    });
  for (auto& worker : workers) worker.join();
}

} // namespace

FileStamp stampOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
  return {static_cast<qint64>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
          static_cast<qint64>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec,
          static_cast<qint64>(info.st_size), static_cast<quint64>(info.st_ino)};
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

std::shared_ptr<RootIndex> RootIndex::forFolder(const QString& folder) {
  static std::mutex registryMutex;
  static std::map<QString, std::shared_ptr<RootIndex>> registry;
  const QString key = QDir::cleanPath(QDir(folder).absolutePath());
  std::lock_guard lock(registryMutex);
  auto& index = registry[key];
  if (!index) index.reset(new RootIndex(key));
  return index;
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
    for (const QString& name : listEntries(folder_, EntryKind::folder)) {
      auto found = collections_.find(name);
      present.emplace(name, found != collections_.end() ? std::move(found->second) : newCollection(name));
    }
    if (present.size() != collections_.size()) uidsStale_ = true;
    collections_ = std::move(present);
  }
  for (auto& [identifier, collection] : collections_) refreshCollection(collection);
}

const EventSpans& CollectionState::eventSpans() const {
  if (spans) return *spans;
  EventSpans built;
  for (const auto& [name, entry] : files) {
    const ItemRecord* record = entry.record.get();
    if (!record || record->kind != ItemKind::event) continue;
    const EventSpan span{record->start, record->end, &name, &entry};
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
  // Watched before it is read, so no change falls between the two.
  watch_.watch(collection.path, identifier);
  return collection;
}

void RootIndex::addJobIfChanged(CollectionState& collection, const QString& name, FileEntry& entry,
                                std::vector<ParseJob>& jobs) {
  const QString path = collection.path + '/' + name;
  const FileStamp current = stampOf(path);
  if (current != entry.stamp || entry.recent)
    jobs.push_back(ParseJob{&collection, &entry, path, current, current == entry.stamp, false, 0, nullptr});
}

void RootIndex::collectAllChanges(std::vector<ParseJob>& jobs) {
  refreshCollections();
  for (auto& [identifier, collection] : collections_) {
    refreshCollectionFiles(collection);
    for (auto& [name, entry] : collection.files) addJobIfChanged(collection, name, entry, jobs);
  }
}

void RootIndex::collectNamedChanges(const FolderWatch::Changes& changes, std::vector<ParseJob>& jobs) {
  if (changes.names.count(QString())) refreshCollections();
  for (auto& [identifier, collection] : collections_) {
    if (collection.folderStamp == FileStamp{}) {
      // New since the last refresh: read in full.
      refreshCollectionFiles(collection);
      for (auto& [name, entry] : collection.files) addJobIfChanged(collection, name, entry, jobs);
      continue;
    }
    const auto changed = changes.names.find(identifier);
    if (changed == changes.names.end()) continue;
    QStringList names = changed->second.values();
    names.sort();
    if (names.contains(displayNameFileName()) || names.contains(colorFileName()))
      refreshCollection(collection);
    for (const QString& name : std::as_const(names)) {
      if (name.startsWith('.') || !name.endsWith(QLatin1String(".ics"))) continue;
      collection.spans.reset();
      if (stampOf(collection.path + '/' + name).size < 0) {
        if (collection.files.erase(name)) uidsStale_ = true;
        continue;
      }
      auto [entry, added] = collection.files.try_emplace(name);
      if (added) uidsStale_ = true;
      addJobIfChanged(collection, name, entry->second, jobs);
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

void RootIndex::refresh() {
  std::vector<ParseJob> jobs;
  if (!watching_) {
    // Watched before it is read, so no change falls between the two.
    watch_.watch(folder_, QString());
    watching_ = true;
    watch_.take();
    collectAllChanges(jobs);
  } else if (const FolderWatch::Changes changes = watch_.take(); changes.everything) {
    collectAllChanges(jobs);
  } else {
    collectNamedChanges(changes, jobs);
  }
  if (jobs.empty()) return;
  const qint64 now = wallClockNs();
  runJobs(jobs);
  for (auto& job : jobs) {
    FileEntry& entry = *job.entry;
    entry.stamp = job.stamp;
    entry.recent = job.stamp.modifiedNs > now - recentNs;
    anyRecent_ = anyRecent_ || entry.recent;
    if (job.unchanged) continue;
    entry.contentHash = job.hash;
    entry.record = std::move(job.record);
    job.collection->spans.reset();
    uidsStale_ = true;
    if (!entry.record) foundation::logLine("Skipping a calendar file that cannot be read: ", foundation::Private(job.path));
  }
}

void RootIndex::refreshCollection(CollectionState& collection) {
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

void RootIndex::refreshCollectionFiles(CollectionState& collection) {
  const FileStamp folderStamp = stampOf(collection.path);
  if (folderStamp == collection.folderStamp) return;
  collection.folderStamp = folderStamp;
  std::map<QString, FileEntry> present;
  for (const QString& name : listEntries(collection.path, EntryKind::file)) {
    auto found = collection.files.find(name);
    present.emplace(name, found != collection.files.end() ? std::move(found->second) : FileEntry{});
  }
  if (present.size() != collection.files.size()) uidsStale_ = true;
  collection.files = std::move(present);
  collection.spans.reset();
}

const CollectionState* RootIndex::collection(const QString& identifier) const {
  auto found = collections_.find(identifier);
  return found == collections_.end() ? nullptr : &found->second;
}

void RootIndex::rebuildUids() {
  uids_.clear();
  for (const auto& [identifier, collection] : collections_)
    for (const auto& [name, entry] : collection.files)
      if (entry.record && !uids_.contains(entry.record->uid))
        uids_.insert(entry.record->uid, {identifier, name});
  uidsStale_ = false;
}

std::optional<ItemLocation> RootIndex::itemWithUid(const QString& uid) {
  if (uidsStale_) rebuildUids();
  auto found = uids_.constFind(uid);
  if (found == uids_.constEnd()) return std::nullopt;
  const CollectionState* state = collection(found->first);
  if (!state) return std::nullopt;
  auto file = state->files.find(found->second);
  if (file == state->files.end() || !file->second.record) return std::nullopt;
  return ItemLocation{state, found->second, &file->second};
}

void RootIndex::recordWrite(const QString& collection, const QString& fileName, const QByteArray& bytes,
                            std::shared_ptr<const ItemRecord> record) {
  auto state = collections_.find(collection);
  if (state == collections_.end()) return;
  FileEntry& entry = state->second.files[fileName];
  entry.stamp = stampOf(state->second.path + '/' + fileName);
  entry.contentHash = contentHash(bytes);
  entry.recent = entry.stamp.modifiedNs > wallClockNs() - recentNs;
  anyRecent_ = anyRecent_ || entry.recent;
  state->second.spans.reset();
  if (!uidsStale_ && record) uids_.insert(record->uid, {collection, fileName});
  entry.record = std::move(record);
}

void RootIndex::recordRemoval(const QString& collection, const QString& fileName) {
  auto state = collections_.find(collection);
  if (state == collections_.end()) return;
  state->second.files.erase(fileName);
  state->second.spans.reset();
  uidsStale_ = true;
}

void RootIndex::recordCollection(const QString& identifier, const QString& title, const QColor& color) {
  auto found = collections_.find(identifier);
  if (found == collections_.end()) found = collections_.emplace(identifier, newCollection(identifier)).first;
  CollectionState& state = found->second;
  state.title = title;
  state.color = color;
  state.displayNameStamp = stampOf(state.path + '/' + displayNameFileName());
  state.colorStamp = stampOf(state.path + '/' + colorFileName());
}

void RootIndex::forgetCollection(const QString& identifier) {
  collections_.erase(identifier);
  uidsStale_ = true;
}

} // namespace eventkit
