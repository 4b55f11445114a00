#include "store/DiaryEntry.h"

#include "foundation/ISO8601DateFormatter.h"

#include <QHashFunctions>

#include <algorithm>
#include <utility>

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

// The dates are sorted with their positions and each entry is then copied
// once: an entry is many times the size of a date and a position.
std::vector<DiaryEntry> sortedByDate(const std::vector<DiaryEntry>& list, bool newestFirst) {
  using Key = std::pair<foundation::Date, size_t>;
  std::vector<Key> keys;
  keys.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) keys.emplace_back(list[i].date, i);
  if (newestFirst)
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.first > b.first; });
  else
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.first < b.first; });
  std::vector<DiaryEntry> sorted;
  sorted.reserve(list.size());
  for (const Key& key : keys) sorted.push_back(list[key.second]);
  return sorted;
}
