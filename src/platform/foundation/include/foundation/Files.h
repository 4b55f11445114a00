#pragma once
// File writing and reading as every writer of the project does it: a write
// goes to a temporary file in the same folder, is flushed to disk and renamed
// over the old file, so a crash leaves the old or the new content, never a
// torn one. A reader tells a missing file from an unreadable one.

#include "foundation/Error.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

namespace foundation {

// Read and write for the owner alone: the mode of the files that hold
// personal data or settings.
inline constexpr QFileDevice::Permissions ownerOnly{QFileDevice::ReadOwner | QFileDevice::WriteOwner};

// `permissions`, when given, applies at every write. Without it an existing
// file keeps its mode and a new one gets 0666 less the umask.
Result<void> writeFileAtomically(const QString& path, const QByteArray& data,
                                 std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The written file as fstat saw it just before the rename put it in place
// (the rename changes its status-change time alone), so a stamp taken from it
// never matches a later change of the file by another program.
struct WrittenFile {
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;
  qint64 size = 0;
  quint64 inode = 0;
};

// writeFileAtomically, telling what it wrote.
Result<WrittenFile> writeFileAtomicallyAndStat(const QString& path, const QByteArray& data,
                                               std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// The hidden temporary that a write of the file `fileName` goes through:
// "." + fileName + "." + 13 base-36 characters (0-9, a-z) of a random number.
// A write cut off (a crash, a full disk) leaves it behind.
QString temporaryNameFor(const QString& fileName);
// The name of the file that the temporary `name` was made for, as
// temporaryNameFor makes them; none for any other name.
std::optional<QStringView> fileNameOfTemporary(QStringView name);

// Runs `hook` with the path after every rename of a write, before the write
// returns, while it lives: tests put another program's change in that moment.
class ScopedAfterReplaceHook {
public:
  explicit ScopedAfterReplaceHook(std::function<void(const QString& path)> hook);
  ~ScopedAfterReplaceHook();
  ScopedAfterReplaceHook(const ScopedAfterReplaceHook&) = delete;
  ScopedAfterReplaceHook& operator=(const ScopedAfterReplaceHook&) = delete;
};

struct FileRead {
  enum class Status { ok, noFile, unreadable };
  Status status = Status::noFile;
  QByteArray data;
  QString error; // why an unreadable file could not be read
};

FileRead readFile(const QString& path);

// Moves an unreadable file aside before it is replaced: `name` becomes
// `name.unreadable-yyyyMMdd-HHmmss` in the same folder. Returns the new path,
// or an error when the file could not be moved (then it must not be replaced).
Result<QString> keepUnreadableCopy(const QString& path);

// Makes every `keepUnreadableCopy` fail with the errno value `error` while it
// lives: tests see that failure whatever rights the user running them has.
class ScopedMoveAsideFailure {
public:
  explicit ScopedMoveAsideFailure(int error);
  ~ScopedMoveAsideFailure();
  ScopedMoveAsideFailure(const ScopedMoveAsideFailure&) = delete;
  ScopedMoveAsideFailure& operator=(const ScopedMoveAsideFailure&) = delete;
};

} // namespace foundation
