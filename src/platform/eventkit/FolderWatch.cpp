#include "FolderWatch.h"

#include <QFile>

#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace eventkit {
namespace {

constexpr uint32_t changeMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB |
                                IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

} // namespace

FolderWatch::FolderWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatch::~FolderWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void FolderWatch::watch(const QString& folder, const QString& key) {
  if (fd_ < 0) return;
  const int wd = inotify_add_watch(fd_, QFile::encodeName(folder).constData(), changeMask);
  if (wd < 0) {
    lost_ = true;
    return;
  }
  keys_[wd] = key;
}

FolderWatch::Changes FolderWatch::take() {
  Changes changes;
  if (fd_ < 0 || lost_) {
    changes.everything = true;
    return changes;
  }
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t length = ::read(fd_, buffer, sizeof buffer);
    if (length < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) changes.everything = true;
      break;
    }
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        changes.everything = true;
        continue;
      }
      auto key = keys_.find(event->wd);
      if (key == keys_.end()) continue;
      if (event->mask & IN_IGNORED) {
        keys_.erase(key);
        continue;
      }
      QSet<QString>& names = changes.names[key->second];
      if (event->len > 0) names.insert(QFile::decodeName(event->name));
    }
  }
  return changes;
}

} // namespace eventkit
