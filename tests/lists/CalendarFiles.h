#pragma once
// The .ics files behind calendar items, for tests that check what was written.

#include "eventkit/EventStore.h"

#include <QDirIterator>
#include <QFile>
#include <QString>

inline QByteArray fileContents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file under either root of `store` that holds `uid`; empty when none does.
inline QString icsFileOf(const eventkit::EventStore& store, const QString& uid) {
  for (const QString& root : {store.calendarsFolder(), store.remindersFolder()}) {
    QDirIterator files(root, {"*.ics"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      if (fileContents(path).contains(uid.toUtf8())) return path;
    }
  }
  return {};
}
