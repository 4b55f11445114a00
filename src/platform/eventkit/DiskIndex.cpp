#include "DiskIndex.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/TimeZone.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <span>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eventkit {
namespace {

using foundation::Date;

// Raise when the tables change. What a record holds depends on the parser as
// well, so an index written by another build of the program is rebuilt too.
constexpr int formatVersion = 6;

// The running program's build: its size and modification time.
QString buildOfProgram() {
  struct stat info {};
  if (::stat("/proc/self/exe", &info) != 0) return {};
  return QStringLiteral("%1:%2:%3")
      .arg(info.st_size)
      .arg(info.st_mtim.tv_sec)
      .arg(info.st_mtim.tv_nsec);
}

const char* const schema = R"(
CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE items(
  path TEXT PRIMARY KEY,
  size INTEGER NOT NULL,
  modified INTEGER NOT NULL,
  changed INTEGER NOT NULL,
  inode INTEGER NOT NULL,
  hash INTEGER NOT NULL,
  recent INTEGER NOT NULL,
  record BLOB NOT NULL);
-- Apart from the records, so a start reads none of them; with the hash of
-- the file version they belong to, so a search reads this table alone.
CREATE TABLE notes(item INTEGER PRIMARY KEY, hash INTEGER NOT NULL, notes BLOB NOT NULL);
CREATE TRIGGER forget_notes AFTER DELETE ON items BEGIN DELETE FROM notes WHERE item = old.rowid; END;
)";

// Appends the parts of a record in a fixed order; lengths and counts as
// 7-bit varints, numbers in the machine's byte order (the file is a local cache).
class Encoder {
public:
  void number(quint64 value) {
    while (value >= 0x80) {
      out_ += static_cast<char>((value & 0x7F) | 0x80);
      value >>= 7;
    }
    out_ += static_cast<char>(value);
  }
  void flag(bool value) { out_ += value ? '\1' : '\0'; }
  void date(Date date) {
    const double seconds = date.timeIntervalSinceReferenceDate();
    out_.append(reinterpret_cast<const char*>(&seconds), sizeof seconds);
  }
  void date(const std::optional<Date>& value) {
    flag(value.has_value());
    if (value) date(*value);
  }
  void bytes(QByteArrayView value) {
    number(static_cast<quint64>(value.size()));
    out_.append(value);
  }
  void text(QStringView value) { bytes(value.toUtf8()); }
  void optionalText(const std::optional<QString>& value) {
    flag(value.has_value());
    if (value) text(*value);
  }
  void integer(const std::optional<int>& value) {
    flag(value.has_value());
    if (value) number(static_cast<quint32>(*value));
  }
  QByteArray take() { return std::move(out_); }

private:
  QByteArray out_;
};

// Reads what Encoder wrote; any read past the end turns `ok` false.
class Decoder {
public:
  Decoder(const char* data, qsizetype size) : at_(data), end_(data + size) {}
  bool failed() const { return !ok_; }
  bool complete() const { return ok_ && at_ == end_; }

  quint64 number() {
    quint64 value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= end_) return fail<quint64>();
      const auto byte = static_cast<unsigned char>(*at_++);
      value |= quint64(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return value;
    }
    return fail<quint64>();
  }
  bool flag() {
    if (at_ >= end_) return fail<bool>();
    return *at_++ != 0;
  }
  Date date() {
    double seconds = 0;
    if (end_ - at_ < qsizetype(sizeof seconds)) return fail<Date>();
    std::memcpy(&seconds, at_, sizeof seconds);
    at_ += sizeof seconds;
    return Date::sinceReferenceDate(seconds);
  }
  std::optional<Date> optionalDate() {
    if (!flag()) return std::nullopt;
    return date();
  }
  QByteArrayView view() {
    const quint64 size = number();
    if (size > quint64(end_ - at_)) return fail<QByteArrayView>();
    const QByteArrayView value(at_, static_cast<qsizetype>(size));
    at_ += size;
    return value;
  }
  QByteArray bytes() { return view().toByteArray(); }
  QString text() { return QString::fromUtf8(view()); }
  std::optional<QString> optionalText() {
    if (!flag()) return std::nullopt;
    return text();
  }
  std::optional<int> integer() {
    if (!flag()) return std::nullopt;
    return static_cast<int>(static_cast<quint32>(number()));
  }

private:
  template <class T> T fail() {
    ok_ = false;
    at_ = end_;
    return T();
  }
  const char* at_;
  const char* end_;
  bool ok_ = true;
};

void encodeComponents(Encoder& out, const foundation::DateComponents& c) {
  for (const auto* part : {&c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second, &c.weekday, &c.weekOfYear,
                           &c.yearForWeekOfYear})
    out.integer(*part);
}

foundation::DateComponents decodeComponents(Decoder& in) {
  foundation::DateComponents c;
  for (auto* part : {&c.year, &c.month, &c.day, &c.hour, &c.minute, &c.second, &c.weekday, &c.weekOfYear,
                     &c.yearForWeekOfYear})
    *part = in.integer();
  return c;
}

QByteArray utf8(const QString& text) { return text.toUtf8(); }

QString columnText(sqlite3_stmt* statement, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                           sqlite3_column_bytes(statement, column));
}

void bindText(sqlite3_stmt* statement, int index, const QString& text) {
  const QByteArray bytes = utf8(text);
  sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

bool execute(sqlite3* database, const char* sql) {
  return sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

struct Statement {
  Statement(sqlite3* database, const char* sql) { sqlite3_prepare_v2(database, sql, -1, &handle, nullptr); }
  ~Statement() { sqlite3_finalize(handle); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  void reset() {
    sqlite3_reset(handle);
    sqlite3_clear_bindings(handle);
  }
  sqlite3_stmt* handle = nullptr;
};

// How an attempt to open or make the index ended; `reason` tells why it failed.
struct Opening {
  enum class Outcome { usable, missing, unusable, failed };
  Outcome outcome;
  QString reason;
};

Opening failed(const QString& reason) { return {Opening::Outcome::failed, reason}; }

// SQLite's message for its last failure ("database or disk is full",
// "attempt to write a readonly database").
QString reasonOf(sqlite3* database) { return QString::fromUtf8(sqlite3_errmsg(database)); }
Opening systemFailure() { return failed(QString::fromLocal8Bit(std::strerror(errno))); }

// After a call of SQLite failed: a file that is damaged or not an index is
// rebuilt; one that cannot be read or written now (a full disk, no rights, a
// read-only folder) is left alone.
Opening failureOf(sqlite3* database) {
  switch (sqlite3_errcode(database)) {
  case SQLITE_CORRUPT:
  case SQLITE_NOTADB:
  case SQLITE_ERROR: // a schema of something else
    return {Opening::Outcome::unusable, {}};
  default:
    return failed(reasonOf(database));
  }
}

// How long a call waits for another process's lock on the index.
constexpr int busyTimeoutMs = 5000;

// Opens the existing file `path` for SQLite, made private to the user first
// (its journal files take the same mode).
Opening openPrivate(const QString& path, sqlite3** database) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? Opening{Opening::Outcome::missing, {}} : systemFailure();
  if (::fchmod(fd, 0600) != 0) {
    const Opening notPrivate = systemFailure();
    ::close(fd);
    return notPrivate;
  }
  ::close(fd);
  // The connection is used by one thread at a time (DiskIndex::connectionMutex_),
  // so SQLite need not lock it at every call.
  const int opened =
      sqlite3_open_v2(name.constData(), database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (opened != SQLITE_OK) {
    sqlite3_close(*database);
    *database = nullptr;
    return failed(QString::fromUtf8(sqlite3_errstr(opened)));
  }
  sqlite3_busy_timeout(*database, busyTimeoutMs);
  return {Opening::Outcome::usable, {}};
}

QString metaValue(sqlite3* database, const char* key, bool* ok) {
  Statement select(database, "SELECT value FROM meta WHERE key = ?1");
  *ok = select.handle != nullptr;
  if (!*ok) return {};
  sqlite3_bind_text(select.handle, 1, key, -1, SQLITE_STATIC);
  const int step = sqlite3_step(select.handle);
  *ok = step == SQLITE_ROW || step == SQLITE_DONE;
  return step == SQLITE_ROW ? columnText(select.handle, 0) : QString();
}

bool setMeta(sqlite3* database, const char* key, const QString& value) {
  Statement insert(database, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)");
  if (!insert.handle) return false;
  sqlite3_bind_text(insert.handle, 1, key, -1, SQLITE_STATIC);
  bindText(insert.handle, 2, value);
  return sqlite3_step(insert.handle) == SQLITE_DONE;
}

int intValue(sqlite3* database, const char* sql) {
  Statement select(database, sql);
  if (!select.handle || sqlite3_step(select.handle) != SQLITE_ROW) return -1;
  return sqlite3_column_int(select.handle, 0);
}

bool createSchema(sqlite3* database, const QString& root, const QString& zone, const QString& build) {
  if (!execute(database, "BEGIN IMMEDIATE")) return false;
  const bool created = execute(database, schema) && setMeta(database, "root", root) &&
                       setMeta(database, "zone", zone) && setMeta(database, "build", build) &&
                       execute(database, ("PRAGMA user_version=" + std::to_string(formatVersion)).c_str());
  return execute(database, created ? "COMMIT" : "ROLLBACK") && created;
}

// The index file of `root`, named after it.
QString indexPathFor(const QString& root) {
  const QByteArray name = QCryptographicHash::hash(root.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return foundation::Paths::cacheDirectory() + "/calendar-index-" + QString::fromLatin1(name) + ".sqlite";
}

// Once the index is closed, what is still queued is written for at most this
// long, so a first start that quits at once does not wait for all its rows;
// the next start parses the files whose rows were left out, and writes those.
constexpr std::chrono::milliseconds closingWriteTime{500};
// Changes written in one transaction; a close is seen between two.
constexpr size_t changesPerTransaction = 2000;

// A write-ahead log of at most this many pages (of 64 KiB) is copied into the
// file and cut back to this size.
constexpr int walPages = 16;
constexpr int walBytes = walPages * 65536;
// While the writer catches up with more than a transaction's changes (a first
// start's rows), the log is copied into the file only past this many pages,
// and once at the end: not after each transaction, each copy syncing both
// files. A start cut off meanwhile leaves a log that the next one reads back.
constexpr int catchingUpWalPages = 1024;
// A writer that has caught up waits this long for more before that copy.
constexpr std::chrono::milliseconds catchingUpPause{500};

// Brings an open index to use for `root`, handing its rows to `reader`.
Opening prepare(sqlite3* database, const QString& root, const DiskIndex::RowReader& reader) {
  const Opening unusable{Opening::Outcome::unusable, {}};
  if (!execute(database, "PRAGMA journal_mode=WAL") || !execute(database, "PRAGMA synchronous=NORMAL") ||
      !execute(database, ("PRAGMA wal_autocheckpoint=" + std::to_string(walPages)).c_str()) ||
      !execute(database, ("PRAGMA journal_size_limit=" + std::to_string(walBytes)).c_str()))
    return failureOf(database);
  const int version = intValue(database, "PRAGMA user_version");
  if (version < 0) return failureOf(database);
  if (version != formatVersion) return unusable;
  for (const auto& [key, expected] : {std::pair{"root", root},
                                      {"zone", foundation::TimeZone::current().identifier()},
                                      {"build", buildOfProgram()}}) {
    bool ok = false;
    const QString value = metaValue(database, key, &ok);
    if (!ok) return failureOf(database);
    if (value != expected) return unusable;
  }
  // In the table's own order, one walk of its pages.
  Statement select(database, "SELECT path, size, modified, changed, inode, hash, recent, record, rowid "
                            "FROM items");
  if (!select.handle) return failureOf(database);
  int step = SQLITE_ROW;
  RecordDecoder decoder;
  while ((step = sqlite3_step(select.handle)) == SQLITE_ROW) {
    const QByteArrayView path(reinterpret_cast<const char*>(sqlite3_column_text(select.handle, 0)),
                              sqlite3_column_bytes(select.handle, 0));
    const qsizetype slash = path.indexOf('/');
    if (slash <= 0) continue;
    auto record = decoder.decode(static_cast<const char*>(sqlite3_column_blob(select.handle, 7)),
                                 sqlite3_column_bytes(select.handle, 7), path.sliced(slash + 1));
    if (!record) continue; // parsed again from its file
    if (record->notesRow) record->notesRow = sqlite3_column_int64(select.handle, 8);
    DiskIndex::Row row;
    row.stamp.size = sqlite3_column_int64(select.handle, 1);
    row.stamp.modifiedNs = sqlite3_column_int64(select.handle, 2);
    row.stamp.changedNs = sqlite3_column_int64(select.handle, 3);
    row.stamp.inode = static_cast<quint64>(sqlite3_column_int64(select.handle, 4));
    row.contentHash = static_cast<quint64>(sqlite3_column_int64(select.handle, 5));
    row.recent = sqlite3_column_int(select.handle, 6) != 0;
    row.record = std::move(record);
    reader.take(path.first(slash), path.sliced(slash + 1), std::move(row));
  }
  if (step != SQLITE_DONE) {
    reader.discard();
    return failureOf(database);
  }
  return {Opening::Outcome::usable, {}};
}

void removeIndexFiles(const QByteArray& name) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((name + suffix).constData());
}

// Makes a new, empty index of `root` under a temporary name and puts it in
// place: over the one at `path` when `replacing`, else only where there is
// none, so two first starts at once never take each other's index away.
Opening createIndex(const QString& path, const QString& root, bool replacing) {
  const QFileInfo info(path);
  // What a start cut off while making one left behind.
  const QDir folder = info.absoluteDir();
  const QDateTime abandoned = QDateTime::currentDateTime().addSecs(-10 * 60);
  for (const QString& name : folder.entryList({'.' + info.fileName() + ".*"}, QDir::Files | QDir::Hidden))
    if (foundation::fileNameOfTemporary(name) == info.fileName() &&
        QFileInfo(folder.filePath(name)).lastModified() < abandoned)
      removeIndexFiles(QFile::encodeName(folder.filePath(name)));
  const QByteArray temporary =
      QFile::encodeName(info.absolutePath() + '/' + foundation::temporaryNameFor(info.fileName()));
  const int fd = ::open(temporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return systemFailure();
  ::close(fd);
  sqlite3* database = nullptr;
  Opening made = openPrivate(QFile::decodeName(temporary), &database);
  // Large pages: a start reads the whole table in few system calls.
  if (made.outcome == Opening::Outcome::usable &&
      (!execute(database, "PRAGMA page_size=65536") ||
       !createSchema(database, root, foundation::TimeZone::current().identifier(), buildOfProgram()) ||
       !execute(database, "PRAGMA journal_mode=WAL")))
    made = failed(reasonOf(database));
  // Closing writes everything into the file itself, so no log is left to rename with it.
  if (sqlite3_close(database) != SQLITE_OK && made.outcome == Opening::Outcome::usable)
    made = failed(reasonOf(database));
  if (made.outcome != Opening::Outcome::usable) {
    removeIndexFiles(temporary);
    return made;
  }
  const QByteArray target = QFile::encodeName(path);
  if (replacing) {
    // The log of the file replaced must not be read as this one's.
    for (const char* suffix : {"-wal", "-shm"}) ::unlink((target + suffix).constData());
    if (::rename(temporary.constData(), target.constData()) != 0) made = systemFailure();
  } else if (::link(temporary.constData(), target.constData()) != 0 && errno != EEXIST) {
    made = systemFailure(); // EEXIST: another start put its own in place first
  }
  ::unlink(temporary.constData());
  return made;
}

// Opens the index at `path` and reads its rows; `database` stays open when it can be used.
Opening openIndex(const QString& path, const QString& root, sqlite3** database,
                  const DiskIndex::RowReader& reader) {
  const Opening opened = openPrivate(path, database);
  if (opened.outcome != Opening::Outcome::usable) return opened;
  const Opening prepared = prepare(*database, root, reader);
  if (prepared.outcome != Opening::Outcome::usable) {
    sqlite3_close(*database);
    *database = nullptr;
  }
  return prepared;
}

} // namespace

QByteArray encodeRecord(const ItemRecord& record, const QString& fileName, bool hasNotes) {
  Encoder out;
  out.flag(record.kind == ItemKind::reminder);
  out.text(record.uidIn(fileName));
  out.text(record.title());
  out.flag(hasNotes); // the notes themselves have a column of their own
  out.date(record.creationDate);
  out.date(record.lastModifiedDate);
  out.date(record.start);
  out.date(record.end);
  out.flag(record.allDay);
  out.text(record.timeZone());
  out.flag(record.series != nullptr);
  if (record.series) {
    out.bytes(record.series->text);
    out.number(record.series->overrides.size());
    for (const OccurrenceOverride& o : record.series->overrides) {
      out.date(o.recurrenceId);
      out.date(o.start);
      out.date(o.end);
      out.flag(o.allDay);
      out.text(o.title);
      out.optionalText(o.notes);
    }
  }
  const ReminderFields& reminder = record.reminderFields();
  out.flag(reminder.due.has_value());
  if (reminder.due) encodeComponents(out, *reminder.due);
  out.flag(reminder.completed);
  out.date(reminder.completionDate);
  out.flag(record.otherItems);
  return out.take();
}

struct RecordDecoder::Block {
  std::array<ItemRecord, 1024> records;
  // The records' titles, side by side in pieces that never move.
  std::vector<std::unique_ptr<QChar[]>> texts;
  QChar* free = nullptr;
  qsizetype left = 0;

  // A copy of the UTF-8 text `utf8`.
  QStringView keep(QByteArrayView utf8) {
    if (utf8.isEmpty()) return {};
    // As many UTF-16 units at most as UTF-8 bytes.
    if (left < utf8.size()) {
      constexpr qsizetype piece = 4096;
      const qsizetype size = std::max(piece, utf8.size());
      texts.push_back(std::make_unique<QChar[]>(size));
      free = texts.back().get();
      left = size;
    }
    qsizetype length = 0;
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; })) {
      for (char c : utf8) free[length++] = QLatin1Char(c);
    } else {
      const QString text = QString::fromUtf8(utf8);
      std::copy(text.begin(), text.end(), free);
      length = text.size();
    }
    const QStringView kept(free, length);
    free += length;
    left -= length;
    return kept;
  }
};

std::shared_ptr<const ItemRecord> RecordDecoder::decode(const char* data, qsizetype size,
                                                        QByteArrayView fileName) {
  if (!data) return nullptr;
  if (!block_ || used_ == block_->records.size()) {
    block_ = std::make_shared<Block>();
    used_ = 0;
  }
  ItemRecord& record = block_->records[used_];
  Decoder in(data, size);
  record.kind = in.flag() ? ItemKind::reminder : ItemKind::event;
  const QByteArrayView uid = in.view();
  // As ItemRecord::isNameOf tells, on the bytes.
  if (fileName.size() != uid.size() + 4 || !fileName.startsWith(uid) || !fileName.endsWith(".ics"))
    record.ownTexts().uid = QString::fromUtf8(uid);
  const QStringView title = block_->keep(in.view());
  record.titleData = title.data();
  record.titleSize = quint32(title.size());
  if (in.flag()) record.notesRow = -1; // in the row, read when needed
  record.creationDate = in.optionalDate();
  record.lastModifiedDate = in.optionalDate();
  record.start = in.date();
  record.end = in.date();
  record.allDay = in.flag();
  if (const QByteArrayView zone = in.view(); zone != zoneBytes_) {
    zoneBytes_ = zone.toByteArray();
    zone_ = sharedZoneName(QString::fromUtf8(zone));
  }
  record.zone = zone_;
  if (in.flag()) {
    auto series = std::make_unique<Series>();
    series->text = in.bytes();
    const quint64 overrides = in.number();
    for (quint64 i = 0; i < overrides && !in.failed(); ++i) {
      OccurrenceOverride o;
      o.recurrenceId = in.date();
      o.start = in.date();
      o.end = in.date();
      o.allDay = in.flag();
      o.title = in.text();
      o.notes = in.optionalText();
      series->overrides.push_back(std::move(o));
    }
    record.series = std::move(series);
  }
  auto reminder = std::make_unique<ReminderFields>();
  if (in.flag()) reminder->due = decodeComponents(in);
  reminder->completed = in.flag();
  reminder->completionDate = in.optionalDate();
  if (record.kind == ItemKind::reminder) record.reminder = std::move(reminder);
  record.otherItems = in.flag();
  if (!in.complete() || uid.isEmpty()) {
    record = ItemRecord(); // the place is taken by the next
    return nullptr;
  }
  return std::shared_ptr<const ItemRecord>(block_, &block_->records[used_++]);
}

std::unique_ptr<DiskIndex> DiskIndex::open(const QString& root, const RowReader& reader) {
  const QString path = indexPathFor(root);
  sqlite3* database = nullptr;
  Opening opening = openIndex(path, root, &database, reader);
  if (opening.outcome == Opening::Outcome::missing || opening.outcome == Opening::Outcome::unusable) {
    const bool replacing = opening.outcome == Opening::Outcome::unusable;
    if (replacing)
      foundation::logLine("The calendar index cannot be used and is rebuilt: ", foundation::Private(path));
    opening = createIndex(path, root, replacing);
    if (opening.outcome == Opening::Outcome::usable) opening = openIndex(path, root, &database, reader);
    if (opening.outcome == Opening::Outcome::unusable || opening.outcome == Opening::Outcome::missing)
      opening.reason = QStringLiteral("another program replaced it while it was made");
  }
  if (opening.outcome != Opening::Outcome::usable) {
    foundation::logLine("The calendar index cannot be opened, so every calendar file is read at each start: ",
                        opening.reason);
    return nullptr;
  }
  std::unique_ptr<DiskIndex> index(new DiskIndex(database, path));
  index->worker_ = std::thread([raw = index.get()] { raw->run(); });
  return index;
}

void DiskIndex::notes(std::span<const NotesRow> rows,
                      const std::function<void(size_t at, QByteArrayView notes)>& look) {
  if (rows.empty()) return;
  std::lock_guard connection(connectionMutex_);
  if (!notesOfRow_)
    sqlite3_prepare_v2(database_, "SELECT hash, notes FROM notes WHERE item = ?1", -1, &notesOfRow_, nullptr);
  sqlite3_stmt* select = notesOfRow_;
  if (!select) return;
  // Each statement on its own would take and drop the file's locks and look
  // at the write-ahead log again.
  const bool together = rows.size() > 1 && execute(database_, "BEGIN");
  for (size_t at = 0; at < rows.size(); ++at) {
    sqlite3_bind_int64(select, 1, rows[at].row);
    if (sqlite3_step(select) == SQLITE_ROW &&
        static_cast<quint64>(sqlite3_column_int64(select, 0)) == rows[at].contentHash) {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(select, 1));
      const QByteArrayView notes(data, data ? sqlite3_column_bytes(select, 1) : 0);
      if (FoldedText::isStoredForm(notes)) look(at, notes);
    }
    sqlite3_reset(select);
  }
  if (together) execute(database_, "COMMIT");
}

bool DiskIndex::scanNotes(const std::function<void(qint64 row, quint64 contentHash, QByteArrayView notes)>& look) {
  std::lock_guard connection(connectionMutex_);
  Statement select(database_, "SELECT item, hash, notes FROM notes ORDER BY item");
  if (!select.handle) return false;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(select.handle)) == SQLITE_ROW) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(select.handle, 2));
    look(sqlite3_column_int64(select.handle, 0), static_cast<quint64>(sqlite3_column_int64(select.handle, 1)),
         QByteArrayView(data, data ? sqlite3_column_bytes(select.handle, 2) : 0));
  }
  return step == SQLITE_DONE;
}

DiskIndex::~DiskIndex() {
  if (worker_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
  }
  sqlite3_finalize(notesOfRow_);
  sqlite3_close(database_);
}

void DiskIndex::apply(std::vector<Change> changes) {
  if (changes.empty()) return;
  {
    std::lock_guard lock(mutex_);
    unwritten_ += changes.size();
    if (queue_.empty())
      queue_ = std::move(changes);
    else
      std::move(changes.begin(), changes.end(), std::back_inserter(queue_));
  }
  wake_.notify_one();
}

void DiskIndex::waitUntilUnwrittenAtMost(size_t changes) {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [&] { return unwritten_ <= changes; });
}

std::vector<std::pair<std::shared_ptr<const ItemRecord>, qint64>> DiskIndex::rowsWritten() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
  return std::move(written_);
}

std::vector<std::pair<std::shared_ptr<const ItemRecord>, qint64>> DiskIndex::rowsWrittenSoFar() {
  std::lock_guard lock(mutex_);
  return std::move(written_);
}

void DiskIndex::run() {
  std::unique_lock lock(mutex_);
  // Rows are written as they come, so the notes handed over with them are
  // held only until they are in the index.
  std::optional<std::chrono::steady_clock::time_point> closingEnd;
  bool catchingUp = false;
  while (true) {
    writing_ = false;
    idle_.notify_all();
    const auto woken = [this] { return stopping_ || !queue_.empty(); };
    if (catchingUp && !wake_.wait_for(lock, catchingUpPause, woken)) {
      lock.unlock();
      endCatchingUp();
      lock.lock();
      catchingUp = false;
    }
    wake_.wait(lock, woken);
    if (queue_.empty()) return; // stopping, everything written
    std::vector<Change> batch;
    batch.swap(queue_);
    writing_ = true;
    lock.unlock();
    if (!catchingUp && batch.size() > changesPerTransaction) catchingUp = checkpointPast(catchingUpWalPages);
    for (size_t at = 0; at < batch.size(); at += changesPerTransaction) {
      const size_t changes = std::min(changesPerTransaction, batch.size() - at);
      writeBatch(std::span(batch).subspan(at, changes));
      {
        std::lock_guard written(mutex_);
        unwritten_ -= changes;
      }
      idle_.notify_all();
      if (!stopping_) continue;
      const auto now = std::chrono::steady_clock::now();
      if (!closingEnd) closingEnd = now + closingWriteTime;
      if (now >= *closingEnd) return; // the rest is read from the files at the next start
    }
    batch.clear(); // the notes go once written
    lock.lock();
  }
}

bool DiskIndex::checkpointPast(int pages) {
  std::lock_guard connection(connectionMutex_);
  return execute(database_, ("PRAGMA wal_autocheckpoint=" + std::to_string(pages)).c_str());
}

void DiskIndex::endCatchingUp() {
  checkpointPast(walPages);
  std::lock_guard connection(connectionMutex_);
  // Copied and cut back at once where no other process reads or writes the
  // index; else as far as it can without waiting, and cut back by the next write.
  sqlite3_busy_timeout(database_, 0);
  sqlite3_wal_checkpoint_v2(database_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(database_, busyTimeoutMs);
}

void DiskIndex::writeBatch(std::span<const Change> batch) {
  std::lock_guard connection(connectionMutex_);
  // The first failure of SQLite's, named once in a log line.
  QString failure;
  const auto check = [&](int result, int expected) {
    if (result != expected && failure.isEmpty()) failure = reasonOf(database_);
    return result == expected;
  };
  // A row is replaced by deleting it first, so its notes go with it.
  Statement insert(database_, "INSERT INTO items(path, size, modified, changed, inode, hash, recent, record) "
                              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  Statement insertNotes(database_, "INSERT INTO notes(item, hash, notes) VALUES(?1, ?2, ?3)");
  Statement erase(database_, "DELETE FROM items WHERE path = ?1");
  Statement eraseCollection(database_, "DELETE FROM items WHERE path >= ?1 AND path < ?2");
  bool ok = insert.handle && insertNotes.handle && erase.handle && eraseCollection.handle;
  if (!ok) failure = reasonOf(database_);
  std::vector<std::pair<std::shared_ptr<const ItemRecord>, qint64>> writtenRows;
  ok = ok && check(sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  if (ok) {
    for (const Change& change : batch) {
      if (change.fileName.isNull()) {
        // Every path from "identifier/" up to, not including, "identifier0" ('0' follows '/').
        bindText(eraseCollection.handle, 1, change.collection + '/');
        bindText(eraseCollection.handle, 2, change.collection + '0');
        ok = check(sqlite3_step(eraseCollection.handle), SQLITE_DONE) && ok;
        eraseCollection.reset();
      } else {
        bindText(erase.handle, 1, change.path());
        ok = check(sqlite3_step(erase.handle), SQLITE_DONE) && ok;
        erase.reset();
      }
      if (change.row) {
        const Row& row = *change.row;
        const QByteArray record = encodeRecord(*row.record, change.fileName, row.notes != nullptr);
        bindText(insert.handle, 1, change.path());
        sqlite3_bind_int64(insert.handle, 2, row.stamp.size);
        sqlite3_bind_int64(insert.handle, 3, row.stamp.modifiedNs);
        sqlite3_bind_int64(insert.handle, 4, row.stamp.changedNs);
        sqlite3_bind_int64(insert.handle, 5, static_cast<sqlite3_int64>(row.stamp.inode));
        sqlite3_bind_int64(insert.handle, 6, static_cast<sqlite3_int64>(row.contentHash));
        sqlite3_bind_int(insert.handle, 7, row.recent ? 1 : 0);
        sqlite3_bind_blob(insert.handle, 8, record.constData(), int(record.size()), SQLITE_STATIC);
        ok = check(sqlite3_step(insert.handle), SQLITE_DONE) && ok;
        insert.reset();
        if (const auto& notes = row.notes) {
          const qint64 written = sqlite3_last_insert_rowid(database_);
          writtenRows.emplace_back(row.record, written);
          sqlite3_bind_int64(insertNotes.handle, 1, written);
          sqlite3_bind_int64(insertNotes.handle, 2, static_cast<sqlite3_int64>(row.contentHash));
          const QByteArray& data = notes->data();
          sqlite3_bind_blob(insertNotes.handle, 3, data.constData(), int(data.size()), SQLITE_STATIC);
          ok = check(sqlite3_step(insertNotes.handle), SQLITE_DONE) && ok;
          insertNotes.reset();
        }
      }
    }
    if (ok) ok = check(sqlite3_exec(database_, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    if (!ok) execute(database_, "ROLLBACK");
  }
  if (ok) {
    std::lock_guard lock(mutex_);
    if (written_.empty())
      written_ = std::move(writtenRows);
    else
      std::move(writtenRows.begin(), writtenRows.end(), std::back_inserter(written_));
  }
  // The next start finds the files of these rows changed and parses them.
  if (!ok && !writeFailureLogged_) {
    writeFailureLogged_ = true;
    foundation::logLine("The calendar index cannot be written, so the next start reads the files again: ",
                        failure);
  }
}

} // namespace eventkit
