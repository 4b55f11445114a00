#include "store/DiaryEntry.h"

#include <QHashFunctions>

namespace {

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
