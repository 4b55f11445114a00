/*
 * Keeps a SQLite table in step with the media files of one folder and answers queries from it.
 * Opening prepares the schema before an index is handed out, starting afresh when the database is
 * damaged. A refresh compares stored file stamps with the disk and writes the differences in one
 * transaction, while a single file can be indexed without a walk; both report assets as they were
 * and as they became. The methods share a cache of prepared statements keyed by SQL text, so a
 * statement has to be reset after use.
 */
#include "AssetIndex.h"

#include "foundation/Files.h"
#include "photos/PhotosError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <sqlite3.h>

#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace photos {

namespace {

// Kept in the file as user_version. The tables are created only if missing, so a change to their
// columns reaches an existing index only when this number changes too and prepareSchema drops the
// old tables.
constexpr int schemaVersion = 1;

const char* const schema = R"(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS assets(
  relativePath TEXT PRIMARY KEY,
  localIdentifier TEXT NOT NULL UNIQUE,
  albumName TEXT NOT NULL,
  originalFilename TEXT NOT NULL,
  mediaType INTEGER NOT NULL,
  creationDate REAL NOT NULL,
  modificationDate REAL NOT NULL,
  fileSize INTEGER NOT NULL,
  fileTime INTEGER NOT NULL,
  statusTime INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS assetsByDate ON assets(creationDate);
CREATE INDEX IF NOT EXISTS assetsByTypeAndDate ON assets(mediaType, creationDate);
CREATE INDEX IF NOT EXISTS assetsByAlbumAndDate ON assets(albumName, creationDate);
)";

// assetFromRow reads these by position, so this order and its column numbers must change together.
const char* const assetColumns =
    "relativePath, localIdentifier, albumName, originalFilename, mediaType, creationDate, modificationDate";

// The identifiers are derived from these two values; changing one changes the identifiers of all
// assets or albums.
const QUuid assetNamespace("{6f1c2a4e-3b7d-4f0e-9a51-0c2d8e7b4a19}");
const QUuid albumNamespace("{b2e4d6f8-1a3c-4e5f-8a7b-9c0d1e2f3a4b}");

QByteArray utf8(const QString& text) { return text.toUtf8(); }

void bindText(sqlite3_stmt* statement, int index, const QString& text) {
  const QByteArray bytes = utf8(text);
  // SQLITE_TRANSIENT makes SQLite take its own copy, as `bytes` is gone when this function
  // returns.
  sqlite3_bind_text(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

QString columnText(sqlite3_stmt* statement, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                           sqlite3_column_bytes(statement, column));
}

// Sort columns come from the key, never from text a caller gives.
const char* sortColumn(SortDescriptor::Key) { return "creationDate"; }

// The top folder names the album: "Trips/Rome/a.jpg" gives "Trips", and "a.jpg", directly in the
// library folder, gives an empty name.
QString albumOf(const QString& relativePath) {
  const int slash = relativePath.indexOf('/');
  return slash < 0 ? QString() : relativePath.left(slash);
}

bool isDamaged(int code) { return code == SQLITE_NOTADB || code == SQLITE_CORRUPT; }

// Resets a statement when it goes out of scope, so the cached one is ready.
struct StatementUse {
  sqlite3_stmt* statement;
  ~StatementUse() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
};

// The index names the user's pictures: it and its write-ahead files are the
// owner's alone, also where an older index had wider rights. SQLite gives the
// files it adds the mode of the database file. Only a new file is opened
// here: closing a descriptor of a file that a connection of this process has
// open would drop that connection's locks.
void keepOwnerOnly(const QString& indexPath) {
  const QByteArray path = QFile::encodeName(indexPath);
  const int created = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (created >= 0) ::close(created);
  // The write-ahead files may not exist yet; chmod then fails, and its result is ignored.
  for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((path + suffix).constData(), S_IRUSR | S_IWUSR);
}

} // namespace

// A version 5 UUID is a hash of namespace and name, so a path keeps its identifier when the index
// is rebuilt, while a renamed or moved file gets another one.
QString assetIdentifier(const QString& relativePath) {
  return QUuid::createUuidV5(assetNamespace, relativePath).toString(QUuid::WithoutBraces).toUpper();
}

// The separate namespace keeps an album and a file of the same name from sharing an identifier.
QString albumIdentifier(const QString& albumName) {
  return QUuid::createUuidV5(albumNamespace, albumName).toString(QUuid::WithoutBraces).toUpper();
}

// Makes at most two attempts. Damage found on the first leads to a second with a new file; any
// other failure, or damage found again, is returned as the error.
foundation::Result<std::unique_ptr<AssetIndex>> AssetIndex::open(const QString& indexPath,
                                                                 const QString& folder) {
  QDir().mkpath(QFileInfo(indexPath).absolutePath());
  for (int attempt = 0;; ++attempt) {
    keepOwnerOnly(indexPath);
    sqlite3* database = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(indexPath).constData(), &database,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand back a connection even when opening fails. The index owns it from here, so
    // that lastError can read its message and the destructor closes it.
    std::unique_ptr<AssetIndex> index(new AssetIndex(database, folder));
    foundation::Result<void> prepared =
        opened == SQLITE_OK ? index->prepareSchema() : foundation::Result<void>(index->lastError("open"));
    if (prepared) return index;
    // The code has to be read before the reset closes the connection, and the connection has to be
    // closed before its files are dealt with below.
    const int code = database ? sqlite3_errcode(database) : opened;
    index.reset();
    // A damaged index is only a cache of the folder: keep the damaged file
    // beside it and start a new one.
    if (attempt > 0 || !isDamaged(code) || !foundation::keepUnreadableCopy(indexPath))
      return prepared.error();
    // A write-ahead log left from the damaged database must not be applied to the new one.
    QFile::remove(indexPath + "-wal");
    QFile::remove(indexPath + "-shm");
  }
}

// Statements go first, as sqlite3_close refuses to close a connection that still has some.
AssetIndex::~AssetIndex() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(database_);
}

// `what` completes the sentence: "be read" gives "The photo index could not be read:" followed by
// SQLite's own message.
foundation::Error AssetIndex::lastError(const QString& what) const {
  return {photosErrorDomain, photosErrorWriteFailed,
          QStringLiteral("The photo index could not %1: %2")
              .arg(what, QString::fromUtf8(sqlite3_errmsg(database_)))};
}

bool AssetIndex::execute(const char* sql) const {
  return sqlite3_exec(database_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

foundation::Result<void> AssetIndex::prepareSchema() {
  // A statement waits up to ten seconds for another connection's lock before it fails as busy.
  // This comes first so that it covers the statements below.
  sqlite3_busy_timeout(database_, 10000);
  // With a write-ahead log, other connections can read while one writes. NORMAL may lose the
  // latest commits in a power failure, but the next refresh finds those files again.
  if (!execute("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;")) return lastError("open");

  // A new database reports 0, so it takes the same path as one with an outdated schema; the drops
  // then find nothing to remove.
  sqlite3_stmt* version = statement("PRAGMA user_version");
  if (!version) return lastError("open");
  int storedVersion = 0;
  {
    // The inner scope resets the statement before the tables are dropped, which SQLite refuses
    // while another statement of the connection is still reading.
    StatementUse use{version};
    if (sqlite3_step(version) == SQLITE_ROW) storedVersion = sqlite3_column_int(version, 0);
  }
  if (storedVersion != schemaVersion) {
    if (!execute("DROP TABLE IF EXISTS assets; DROP TABLE IF EXISTS meta;")) return lastError("be created");
  }
  if (!execute(schema)) return lastError("be created");
  // The number is written only after the tables exist. If the process stops in between, the old
  // number remains and the next opening rebuilds them.
  if (storedVersion != schemaVersion &&
      !execute(("PRAGMA user_version=" + std::to_string(schemaVersion)).c_str()))
    return lastError("be created");

  // The rows belong to one folder; another folder starts from an empty index.
  sqlite3_stmt* folder = statement("SELECT value FROM meta WHERE key = 'folder'");
  if (!folder) return lastError("open");
  QString storedFolder;
  {
    StatementUse use{folder};
    if (sqlite3_step(folder) == SQLITE_ROW) storedFolder = columnText(folder, 0);
  }
  if (storedFolder == folder_) return {};
  sqlite3_stmt* setFolder = statement("INSERT OR REPLACE INTO meta(key, value) VALUES('folder', ?1)");
  // The rows and the folder's name change in one transaction, so rows of the old folder are never
  // stored under the new name.
  if (!setFolder || !execute("BEGIN IMMEDIATE; DELETE FROM assets;")) return lastError("be reset");
  StatementUse use{setFolder};
  bindText(setFolder, 1, folder_);
  if (sqlite3_step(setFolder) != SQLITE_DONE || !execute("COMMIT")) {
    execute("ROLLBACK");
    return lastError("be reset");
  }
  return {};
}

// Prepares an SQL text once and keeps it until the index is destroyed. Callers share that one
// statement, so they wrap it in StatementUse and must not start the same text again while still
// stepping through it. Null means that preparing failed; nothing is cached then, and the next call
// tries again.
sqlite3_stmt* AssetIndex::statement(const std::string& sql) const {
  if (const auto found = statements_.find(sql); found != statements_.end()) return found->second;
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v3(database_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
                         nullptr) != SQLITE_OK)
    return nullptr;
  statements_.emplace(sql, prepared);
  return prepared;
}

// Values appear only as named parameters, so queries that differ just in their values share a
// cached statement. `WHERE 1` lets each condition begin with AND. bindQuery tests the same fields,
// and the two must be changed together.
std::string AssetIndex::selectSql(const AssetQuery& query, bool counting) const {
  std::string sql = counting ? "SELECT COUNT(*) FROM assets WHERE 1"
                             : std::string("SELECT ") + assetColumns + " FROM assets WHERE 1";
  if (query.mediaType) sql += " AND mediaType = :mediaType";
  if (query.albumName) sql += " AND albumName = :album";
  // The list travels as one JSON array, so the text is the same for any number of identifiers. An
  // empty list matches no asset.
  if (query.localIdentifiers) sql += " AND localIdentifier IN (SELECT value FROM json_each(:identifiers))";
  if (const auto& range = query.options.predicate) {
    sql += " AND creationDate >= :start AND creationDate ";
    sql += range->endIs == CreationDateRange::End::included ? "<= :end" : "< :end";
  }
  // A count ignores the fetch limit, so it can be larger than the number of assets that fetch
  // returns.
  if (counting) return sql;
  // Ties go by rowid in the direction of the last sort, so that the date
  // indexes give the order without sorting.
  sql += " ORDER BY ";
  bool ascending = true;
  for (const SortDescriptor& sort : query.options.sortDescriptors) {
    sql += sortColumn(sort.key);
    sql += sort.ascending ? " ASC, " : " DESC, ";
    ascending = sort.ascending;
  }
  if (query.options.sortDescriptors.empty()) sql += "creationDate ASC, ";
  // One descending sort gives "creationDate DESC, rowid DESC"; no sort at all gives "creationDate
  // ASC, rowid ASC".
  sql += ascending ? "rowid ASC" : "rowid DESC";
  if (query.options.fetchLimit > 0) sql += " LIMIT :limit";
  return sql;
}

// Parameters are looked up by name because their positions shift with the conditions that
// selectSql put in.
void AssetIndex::bindQuery(sqlite3_stmt* statement, const AssetQuery& query) const {
  const auto parameter = [statement](const char* name) {
    return sqlite3_bind_parameter_index(statement, name);
  };
  if (query.mediaType) sqlite3_bind_int(statement, parameter(":mediaType"), int(*query.mediaType));
  if (query.albumName) bindText(statement, parameter(":album"), *query.albumName);
  if (query.localIdentifiers) {
    const QByteArray identifiers =
        QJsonDocument(QJsonArray::fromStringList(*query.localIdentifiers)).toJson(QJsonDocument::Compact);
    sqlite3_bind_text(statement, parameter(":identifiers"), identifiers.constData(), int(identifiers.size()),
                      SQLITE_TRANSIENT);
  }
  if (const auto& range = query.options.predicate) {
    sqlite3_bind_double(statement, parameter(":start"), range->start.timeIntervalSinceReferenceDate());
    sqlite3_bind_double(statement, parameter(":end"), range->end.timeIntervalSinceReferenceDate());
  }
  if (query.options.fetchLimit > 0)
    sqlite3_bind_int(statement, parameter(":limit"), query.options.fetchLimit);
}

Asset AssetIndex::assetFromRow(sqlite3_stmt* statement) const {
  Asset asset;
  // The table holds relative paths only, so the full path is put together again from the folder.
  asset.filePath = folder_ + '/' + columnText(statement, 0);
  asset.localIdentifier = columnText(statement, 1);
  asset.albumName = columnText(statement, 2);
  asset.originalFilename = columnText(statement, 3);
  asset.mediaType = MediaType(sqlite3_column_int(statement, 4));
  asset.creationDate = foundation::Date::sinceReferenceDate(sqlite3_column_double(statement, 5));
  asset.modificationDate = foundation::Date::sinceReferenceDate(sqlite3_column_double(statement, 6));
  return asset;
}

std::vector<Asset> AssetIndex::fetch(const AssetQuery& query) const {
  std::vector<Asset> assets;
  if (query.options.fetchLimit > 0) assets.reserve(size_t(query.options.fetchLimit));
  sqlite3_stmt* select = statement(selectSql(query, false));
  // A query that cannot be prepared gives an empty list, the same answer as no match.
  if (!select) return assets;
  StatementUse use{select};
  bindQuery(select, query);
  while (sqlite3_step(select) == SQLITE_ROW) assets.push_back(assetFromRow(select));
  return assets;
}

// Used to catch an asset's old state, so it has to run before the row is replaced or deleted.
std::optional<Asset> AssetIndex::row(const QString& relativePath) const {
  sqlite3_stmt* select =
      statement(std::string("SELECT ") + assetColumns + " FROM assets WHERE relativePath = ?1");
  if (!select) return std::nullopt;
  StatementUse use{select};
  bindText(select, 1, relativePath);
  if (sqlite3_step(select) != SQLITE_ROW) return std::nullopt;
  return assetFromRow(select);
}

int AssetIndex::count(const AssetQuery& query) const {
  sqlite3_stmt* select = statement(selectSql(query, true));
  if (!select) return 0;
  StatementUse use{select};
  bindQuery(select, query);
  return sqlite3_step(select) == SQLITE_ROW ? sqlite3_column_int(select, 0) : 0;
}

foundation::Result<Asset> AssetIndex::upsert(const QString& relativePath, const QString& absolutePath,
                                             MediaType mediaType, const FileTimes& times) {
  // REPLACE deletes the old row and inserts a new one, so a changed file can get a new rowid and
  // move among assets of the same date.
  sqlite3_stmt* insert = statement(
      "INSERT OR REPLACE INTO assets(relativePath, localIdentifier, albumName, originalFilename, mediaType, "
      "creationDate, modificationDate, fileSize, fileTime, statusTime) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, "
      "?8, ?9, ?10)");
  if (!insert) return lastError("be written");
  // The returned asset is built from the values being bound and is not read back. For an image,
  // creationDate opens the file to read its metadata, the work that refresh saves when a stamp is
  // unchanged.
  const Asset asset{.localIdentifier = assetIdentifier(relativePath),
                    .mediaType = mediaType,
                    .creationDate = creationDate(absolutePath, mediaType, times),
                    .modificationDate = times.modificationTime,
                    .originalFilename = relativePath.mid(relativePath.lastIndexOf('/') + 1),
                    .albumName = albumOf(relativePath),
                    .filePath = absolutePath};
  StatementUse use{insert};
  bindText(insert, 1, relativePath);
  bindText(insert, 2, asset.localIdentifier);
  bindText(insert, 3, asset.albumName);
  bindText(insert, 4, asset.originalFilename);
  sqlite3_bind_int(insert, 5, int(mediaType));
  sqlite3_bind_double(insert, 6, asset.creationDate.timeIntervalSinceReferenceDate());
  sqlite3_bind_double(insert, 7, asset.modificationDate.timeIntervalSinceReferenceDate());
  sqlite3_bind_int64(insert, 8, times.stamp.size);
  sqlite3_bind_int64(insert, 9, times.stamp.modificationNanoseconds);
  sqlite3_bind_int64(insert, 10, times.stamp.statusChangeNanoseconds);
  if (sqlite3_step(insert) != SQLITE_DONE) return lastError("be written");
  return asset;
}

// Loads the stored stamps, walks the folder to write new and changed files, then deletes the rows
// whose files did not turn up. One new, one changed and one removed file give 1 + 2 + 1 = 4
// touched entries, as a changed file is listed both before and after.
foundation::Result<AssetIndex::Update> AssetIndex::refresh() {
  std::unordered_map<QString, FileStamp> indexed;
  sqlite3_stmt* select = statement("SELECT relativePath, fileSize, fileTime, statusTime FROM assets");
  if (!select) return lastError("be read");
  {
    StatementUse use{select};
    while (sqlite3_step(select) == SQLITE_ROW)
      indexed.emplace(columnText(select, 0),
                      FileStamp{sqlite3_column_int64(select, 1), sqlite3_column_int64(select, 2),
                                sqlite3_column_int64(select, 3)});
  }

  Update update;
  update.folders.append(folder_);
  // IMMEDIATE takes the write lock now, so a wait for another writer happens here and not at the
  // first changed row. Other connections see either none of the refresh or all of it.
  if (!execute("BEGIN IMMEDIATE")) return lastError("be written");
  std::unordered_set<QString> seen;
  // Without QDir::Hidden, names that begin with a dot are passed over, as is everything inside
  // such folders.
  QDirIterator files(folder_, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString path = files.next();
    const QFileInfo info = files.fileInfo();
    if (info.isDir()) {
      // Linked folders are not entered, as the iterator is not told to follow links, so they do
      // not count as scanned.
      if (!info.isSymLink()) update.folders.append(path);
      continue;
    }
    const MediaType mediaType = mediaTypeForFileName(info.fileName());
    if (mediaType == MediaType::unknown) continue;
    const auto times = readFileTimes(path);
    // A file that vanished since it was listed is not marked as seen, so its row, if it has one,
    // is deleted below.
    if (!times) continue;
    // The extra 1 skips the slash: in folder "/p", "/p/A/x.jpg" becomes "A/x.jpg".
    const QString relativePath = path.mid(folder_.size() + 1);
    seen.insert(relativePath);
    const auto known = indexed.find(relativePath);
    // An equal stamp leaves the row alone and spares reading the file's metadata. The path is
    // already in `seen`, which protects the row from the deletion below.
    if (known != indexed.end() && known->second == times->stamp) continue;
    if (known != indexed.end()) {
      if (auto before = row(relativePath)) update.touched.push_back(std::move(*before));
    }
    auto written = upsert(relativePath, path, mediaType, *times);
    if (!written) {
      // One failed write undoes the whole scan, so the rows stay as they were before it.
      execute("ROLLBACK");
      return written.error();
    }
    update.touched.push_back(std::move(written).value());
  }

  sqlite3_stmt* remove = statement("DELETE FROM assets WHERE relativePath = ?1");
  if (!remove) {
    execute("ROLLBACK");
    return lastError("be written");
  }
  for (const auto& [relativePath, stamp] : indexed) {
    if (seen.contains(relativePath)) continue;
    if (auto before = row(relativePath)) update.touched.push_back(std::move(*before));
    // Resets the shared statement at the end of each pass, so that the next path can be bound.
    StatementUse use{remove};
    bindText(remove, 1, relativePath);
    sqlite3_step(remove);
  }
  if (!execute("COMMIT")) {
    // A failed commit can leave the transaction open, and the next BEGIN would then fail.
    execute("ROLLBACK");
    return lastError("be written");
  }
  return update;
}

foundation::Result<AssetIndex::Update> AssetIndex::indexFile(const QString& absolutePath) {
  const auto times = readFileTimes(absolutePath);
  // The slash in the comparison matters: with folder "/p", the file "/p2/x.jpg" is refused.
  if (!times || !absolutePath.startsWith(folder_ + '/'))
    return foundation::Error{photosErrorDomain, photosErrorWriteFailed,
                             QStringLiteral("The saved image could not be found in the library.")};
  const QString relativePath = absolutePath.mid(folder_.size() + 1);
  Update update;
  if (auto before = row(relativePath)) update.touched.push_back(std::move(*before));
  // The single statement commits by itself, so no transaction is opened here. `folders` stays
  // empty, as nothing is scanned.
  auto written = upsert(relativePath, absolutePath, mediaTypeForFileName(absolutePath), *times);
  if (!written) return written.error();
  update.touched.push_back(std::move(written).value());
  return update;
}

} // namespace photos
