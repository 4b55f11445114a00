#pragma once
// Reading one item file into its record, and writing items back into files.
// Writes start from the file's own parsed content, so every property and
// component the layer does not understand is kept as it was.

#include "ItemRecord.h"

#include "eventkit/Event.h"
#include "eventkit/EventStore.h"
#include "eventkit/Reminder.h"
#include "foundation/Error.h"

#include <QByteArray>

#include <memory>

namespace eventkit {

// Tells file versions apart in the index and at a save: XXH64 of the bytes,
// the same in every process.
quint64 contentHash(const QByteArray& bytes);

// The record of a file holding one event or reminder; nullptr when it holds
// none that can be read (no calendar, no UID, an event without a start, a
// time that names no real date). `fileName` is the file's own name.
std::shared_ptr<const ItemRecord> parseItemFile(const QByteArray& bytes, QStringView fileName);

// How an occurrence is named after its series: yyyyMMddTHHmmssZ in UTC, or the
// local day yyyyMMdd for all-day series.
QString occurrenceKey(foundation::Date recurrenceId, bool allDay);
std::optional<foundation::Date> dateOfOccurrenceKey(const QString& key);

class ItemWriter {
public:
  static QByteArray newEventFile(const Event& event, const QString& uid, foundation::Date now);
  static foundation::Result<QByteArray> updatedEventFile(const QByteArray& bytes, const Event& event,
                                                         foundation::Date now);
  static QByteArray newReminderFile(const Reminder& reminder, const QString& uid, foundation::Date now);
  static foundation::Result<QByteArray> updatedReminderFile(const QByteArray& bytes, const Reminder& reminder,
                                                            foundation::Date now);
  // The series with the occurrence excluded (an EXDATE) and its override gone.
  static foundation::Result<QByteArray> withoutOccurrence(const QByteArray& bytes, const Event& occurrence,
                                                          foundation::Date now);
};

foundation::Error storeError(int code, const QString& message);

} // namespace eventkit
