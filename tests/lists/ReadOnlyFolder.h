#pragma once
// Makes a folder refuse new files while it lives, so that an atomic write in
// it fails: its mode drops write permission, and for root, who ignores
// modes, the folder is marked immutable. `works()` tells whether the file
// system took either.

#include <QDir>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

class ReadOnlyFolder {
public:
  explicit ReadOnlyFolder(const QString& path) : path_(path) {
    permissions_ = QFile::permissions(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    setImmutable(true);
  }
  ~ReadOnlyFolder() {
    setImmutable(false);
    QFile::setPermissions(path_, permissions_);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool works() const {
    QFile probe(path_ + "/.probe");
    if (!probe.open(QIODevice::WriteOnly)) return true;
    probe.remove();
    return false;
  }

private:
  void setImmutable(bool on) const {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
  }

  QString path_;
  QFileDevice::Permissions permissions_;
};
