/*
 * Replaces files by writing a hidden temporary beside the target, syncing it and renaming it over
 * the target, so a reader meets either the old content or the new. The temporary's name can be
 * parsed back, which matches a leftover to the file it was meant for. Reading sorts its outcome
 * into absent, unreadable or ok, and a file can be renamed out of the way under a time-stamped
 * name. Two process-wide atomics let scoped objects run code right after a replace or make the
 * move aside fail.
 */
#include "foundation/Files.h"

#include "foundation/Date.h"
#include "foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace foundation {
namespace {

// The message names the path, which log lines mask.
Error fileError(const QString& path, const QString& what, int error) {
  return Error{QStringLiteral("NSCocoaErrorDomain"), error,
               QStringLiteral("%1 %2: %3")
                   .arg(what, embeddedPrivate(path), QString::fromLocal8Bit(std::strerror(error)))};
}

// Only the read and write bits are carried over: ReadOwner, WriteOwner and ReadGroup together give
// 0640.
mode_t modeOf(QFileDevice::Permissions permissions) {
  mode_t mode = 0;
  if (permissions & QFileDevice::ReadOwner) mode |= S_IRUSR;
  if (permissions & QFileDevice::WriteOwner) mode |= S_IWUSR;
  if (permissions & QFileDevice::ReadGroup) mode |= S_IRGRP;
  if (permissions & QFileDevice::WriteGroup) mode |= S_IWGRP;
  if (permissions & QFileDevice::ReadOther) mode |= S_IROTH;
  if (permissions & QFileDevice::WriteOther) mode |= S_IWOTH;
  return mode;
}

// The mode the written file must have: the caller's, else the existing
// file's; none for a new file, which keeps what its creation gave it.
std::optional<mode_t> modeFor(const QString& path, std::optional<QFileDevice::Permissions> permissions) {
  if (permissions) return modeOf(*permissions);
  struct stat existing {};
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. A
  // failed stat counts as "no existing file".
  if (::stat(QFile::encodeName(path).constData(), &existing) == 0) return existing.st_mode & 07777;
  return std::nullopt;
}

// Base-36 digits of a 64-bit number, which 13 always hold.
constexpr qsizetype temporarySuffixSize = 13;

// Lower case only, because that is how QString::number writes base 36.
bool isBase36Digit(QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'); }

// A new temporary file beside `path`, created with 0666 less the umask (and
// the folder's default ACL), as any new file of the user.
int createTemporary(const QFileInfo& target, QByteArray& name) {
  // O_EXCL makes a taken name fail with EEXIST, the one error that another random name can cure.
  // Any other error returns at once, with errno left for the caller to report.
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = QFile::encodeName(target.absolutePath() + '/' + temporaryNameFor(target.fileName()));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Null means no hook; the pointed-to function is owned by ScopedAfterReplaceHook.
std::atomic<std::function<void(const QString&)>*> afterReplaceHook = nullptr;

qint64 nanoseconds(const timespec& time) { return static_cast<qint64>(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

// A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers the
// remaining 6 from offset 4. Empty data succeeds without any write.
bool writeAll(int fd, const QByteArray& data) {
  const char* cursor = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, cursor, static_cast<size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    cursor += written;
    left -= written;
  }
  return true;
}

} // namespace

Result<void> writeFileAtomically(const QString& path, const QByteArray& data,
                                 std::optional<QFileDevice::Permissions> permissions) {
  auto written = writeFileAtomicallyAndStat(path, data, permissions);
  if (!written) return written.error();
  return {};
}

Result<WrittenFile> writeFileAtomicallyAndStat(const QString& path, const QByteArray& data,
                                               std::optional<QFileDevice::Permissions> permissions) {
  const QFileInfo info(path);
  QDir().mkpath(info.absolutePath());
  // Read before the rename, while the old file is still there to give its mode.
  const std::optional<mode_t> mode = modeFor(path, permissions);
  QByteArray temporary;
  const int fd = createTemporary(info, temporary);
  if (fd < 0) return fileError(path, "Cannot create a temporary file for", errno);
  struct stat stamp {};
  // The order matters: the mode is set before any data goes in, so the content is never exposed
  // under a wider one, and the sync comes before the rename, so the final name cannot refer to
  // data that has not been flushed. The stat uses the descriptor and therefore describes this file
  // even if another writer replaces the path later.
  const bool written = (!mode || ::fchmod(fd, *mode) == 0) && writeAll(fd, data) && ::fsync(fd) == 0 &&
                       ::fstat(fd, &stamp) == 0;
  // Saved because close may overwrite errno.
  const int writeError = errno;
  // The close comes first in the condition so that it runs even after a failed write. Its own
  // failure counts too, as some file systems report a delayed write error only then.
  if (::close(fd) != 0 || !written) {
    ::unlink(temporary.constData());
    return fileError(path, "Cannot write", written ? errno : writeError);
  }
  if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0) {
    const int renameError = errno;
    ::unlink(temporary.constData());
    return fileError(path, "Cannot replace", renameError);
  }
  // Runs when the new content is already visible under `path` but before the folder is synced.
  if (const auto* hook = afterReplaceHook.load()) (*hook)(path);
  // Syncing the folder makes the rename itself durable. Failure is not reported, since the new
  // file is already in place.
  const int dir = ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return WrittenFile{nanoseconds(stamp.st_mtim), nanoseconds(stamp.st_ctim), static_cast<qint64>(stamp.st_size),
                     static_cast<quint64>(stamp.st_ino)};
}

QString temporaryNameFor(const QString& fileName) {
  // Zero padding gives the suffix a fixed width, which fileNameOfTemporary relies on: the number
  // 35 for "a.txt" yields ".a.txt.000000000000z".
  const QString suffix = QString::number(QRandomGenerator::global()->generate64(), 36);
  return '.' + fileName + '.' + QString(temporarySuffixSize - suffix.size(), u'0') + suffix;
}

std::optional<QStringView> fileNameOfTemporary(QStringView name) {
  // The shortest match is 16 characters: two dots, one character of file name and 13 digits. For
  // ".a.txt.000000000000z", of size 20, the second dot is at index 6 and the slice of 5 from index
  // 1 is "a.txt". The result is a view into `name` and must not outlive its text.
  const qsizetype size = name.size();
  if (size < temporarySuffixSize + 3 || !name.startsWith(u'.') || name[size - temporarySuffixSize - 1] != u'.')
    return std::nullopt;
  if (!std::all_of(name.end() - temporarySuffixSize, name.end(), isBase36Digit)) return std::nullopt;
  return name.sliced(1, size - temporarySuffixSize - 2);
}

ScopedAfterReplaceHook::ScopedAfterReplaceHook(std::function<void(const QString& path)> hook) {
  afterReplaceHook = new std::function<void(const QString&)>(std::move(hook));
}

// Clears the pointer before freeing the function, so a later replace finds no hook.
ScopedAfterReplaceHook::~ScopedAfterReplaceHook() { delete afterReplaceHook.exchange(nullptr); }

FileRead readFile(const QString& path) {
  // Only a missing entry is "no file"; a file behind a folder that cannot be
  // searched, or a symbolic link loop, exists but cannot be read.
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
    // ENOTDIR means that a parent in the path is not a folder, so the entry cannot exist.
    if (errno == ENOENT || errno == ENOTDIR) return {FileRead::Status::noFile, {}, {}};
    return {FileRead::Status::unreadable, {}, QString::fromLocal8Bit(std::strerror(errno))};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {FileRead::Status::unreadable, {}, file.errorString()};
  QByteArray data = file.readAll();
  // readAll has no failure value of its own; this check tells a failed read from an empty file.
  if (file.error() != QFileDevice::NoError) return {FileRead::Status::unreadable, {}, file.errorString()};
  return {FileRead::Status::ok, std::move(data), {}};
}

namespace {
// Zero means that no failure is injected; otherwise it is the errno value to report.
std::atomic<int> injectedMoveAsideError = 0;
} // namespace

ScopedMoveAsideFailure::ScopedMoveAsideFailure(int error) { injectedMoveAsideError = error; }
ScopedMoveAsideFailure::~ScopedMoveAsideFailure() { injectedMoveAsideError = 0; }

// Renames instead of copying, so on success nothing is left at `path` and the new name is
// returned.
Result<QString> keepUnreadableCopy(const QString& path) {
  if (const int injected = injectedMoveAsideError) return fileError(path, "Cannot move aside", injected);
  const QString stamp = Date::now().toQDateTime().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = path + ".unreadable-" + stamp;
  // Names taken within the same second get "-2", "-3" and so on.
  for (int n = 2; QFileInfo::exists(target); ++n)
    target = path + ".unreadable-" + stamp + "-" + QString::number(n);
  if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(target).constData()) != 0)
    return fileError(path, "Cannot move aside", errno);
  return target;
}

} // namespace foundation
