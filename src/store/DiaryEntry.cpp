#include "store/DiaryEntry.h"

#include "foundation/ISO8601DateFormatter.h"

#include <QHashFunctions>

namespace {

QString optionalText(const std::optional<QString>& value) { return value ? '"' + *value + '"' : "nil"; }

QString dateText(foundation::Date date) { return foundation::ISO8601DateFormatter().string(date); }

template <class T> size_t hashOptional(const std::optional<T>& value, size_t seed) {
  seed = qHash(value.has_value(), seed);
  return value ? qHash(*value, seed) : seed;
}

} // namespace

size_t qHash(const DiaryEntry& entry, size_t seed) {
  seed = qHash(entry.id, seed);
  seed = qHash(entry.date, seed);
  seed = hashOptional(entry.eventEndDate, seed);
  seed = qHash(entry.text, seed);
  seed = qHash(entry.eventName, seed);
  seed = qHash(static_cast<int>(entry.eventType), seed);
  seed = qHash(entry.associatedColor.rgba64().operator quint64(), seed);
  seed = qHash(entry.isOverdue, seed);
  seed = hashOptional(entry.photoIdentifier, seed);
  return qHash(entry.calendarEvent.get(), seed);
}

QString entryDescription(const DiaryEntry& entry) {
  return QStringLiteral("DiaryEntry(id: \"%1\", date: %2, eventEndDate: %3, text: \"%4\", eventName: \"%5\", "
                        "eventType: %6, associatedColor: %7, isOverdue: %8, photoIdentifier: %9, "
                        "calendarEvent: %10)")
      .arg(entry.id, dateText(entry.date),
           entry.eventEndDate ? dateText(*entry.eventEndDate) : QStringLiteral("nil"), entry.text,
           entry.eventName, entry.eventType == EntryType::event ? "event" : "reminder",
           entry.associatedColor.name(QColor::HexArgb), entry.isOverdue ? "true" : "false",
           optionalText(entry.photoIdentifier), entry.calendarEvent ? "EKEvent" : "nil");
}
