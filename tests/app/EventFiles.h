#pragma once
// Calendar files of the journal written the way another program writes them.

#include "foundation/Paths.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// One event in a calendar folder of the journal, written as a file before
// launch so that no journal store has looked at the calendars yet; its notes,
// when given, as they stand (already escaped).
inline void writeEvent(const QString& uid, const char* start, const char* end, const char* title,
                       const char* notes = nullptr) {
  const QString folder = foundation::Paths::dataDirectory() + "/calendars/journal";
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile file(folder + "/" + uid + ".ics");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  const QString description =
      notes ? QStringLiteral("DESCRIPTION:%1\r\n").arg(QString::fromUtf8(notes)) : QString();
  file.write(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//tests//EN\r\nBEGIN:VEVENT\r\n"
                            "UID:%1\r\nDTSTAMP:20251231T000000Z\r\nDTSTART:%2\r\nDTEND:%3\r\n"
                            "SUMMARY:%4\r\n%5END:VEVENT\r\nEND:VCALENDAR\r\n")
                 .arg(uid, start, end, title, description)
                 .toUtf8());
}
