#pragma once
// The SQLite index of a library folder: one row per picture or video file,
// keyed by its path relative to the folder, with the file times that tell
// when it must be read again. Every statement binds its values; the SQL text
// is built only from fixed pieces.
//
// One instance is one connection, used by one thread at a time.

#include "FileMetadata.h"
#include "foundation/Error.h"
#include "photos/FetchResult.h"

#include <QStringList>

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace photos {

class AssetIndex {
public:
  static foundation::Result<std::unique_ptr<AssetIndex>> open(const QString& indexPath,
                                                              const QString& folder);
  ~AssetIndex();
  AssetIndex(const AssetIndex&) = delete;
  AssetIndex& operator=(const AssetIndex&) = delete;

  std::vector<Asset> fetch(const AssetQuery& query) const;
  int count(const AssetQuery& query) const;

  struct Update {
    // Each added, changed or removed asset, as it was and as it is now.
    std::vector<Asset> touched;
    QStringList folders; // every folder scanned, the library folder first
  };
  // Walks the folder and brings the rows in line with the files.
  foundation::Result<Update> refresh();
  // Indexes (or re-indexes) one file of the folder.
  foundation::Result<Update> indexFile(const QString& absolutePath);

private:
  AssetIndex(sqlite3* database, QString folder) : database_(database), folder_(std::move(folder)) {}
  foundation::Result<void> prepareSchema();
  sqlite3_stmt* statement(const std::string& sql) const;
  foundation::Error lastError(const QString& what) const;
  bool execute(const char* sql) const;
  foundation::Result<Asset> upsert(const QString& relativePath, const QString& absolutePath,
                                   MediaType mediaType, const FileTimes& times);
  std::string selectSql(const AssetQuery& query, bool counting) const;
  void bindQuery(sqlite3_stmt* statement, const AssetQuery& query) const;
  Asset assetFromRow(sqlite3_stmt* statement) const;
  std::optional<Asset> row(const QString& relativePath) const;

  sqlite3* database_;
  QString folder_;
  mutable std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

QString assetIdentifier(const QString& relativePath);
QString albumIdentifier(const QString& albumName);

} // namespace photos
