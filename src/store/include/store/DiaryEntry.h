#pragma once
// One journal entry: a calendar event or a reminder, as every subsystem passes
// it around. A value; `id` is its identity in every list.

#include "eventkit/Event.h"
#include "foundation/Date.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

enum class EntryType { event, reminder };

struct DiaryEntry {
  // The event identifier of an event, the calendar-item identifier of a
  // reminder; a fresh UUID string for an entry not saved yet.
  QString id = {};
  foundation::Date date = {}; // the event's start or the reminder's due date
  std::optional<foundation::Date> eventEndDate = std::nullopt;
  QString text = {}; // the notes: the user's text, then the reference lines
  QString eventName = {};
  EntryType eventType = EntryType::event;
  QColor associatedColor = {}; // of the calendar or reminder list holding the item
  bool isOverdue = false;
  // The photo-library asset a new entry was started from; never stored.
  std::optional<QString> photoIdentifier = std::nullopt;
  // The event the entry was read from; shared, compared by identity.
  eventkit::EventPtr calendarEvent = nullptr;

  bool operator==(const DiaryEntry& other) const = default;
};

size_t qHash(const DiaryEntry& entry, size_t seed = 0);

// `list` sorted by date, newest or oldest first; stable, so entries of one
// date keep their order. Each entry is copied once.
std::vector<DiaryEntry> sortedByDate(const std::vector<DiaryEntry>& list, bool newestFirst);

// The record in its default description, as "Updated entry: " logs it: the
// type name and every field.
QString entryDescription(const DiaryEntry& entry);

template <> struct std::hash<DiaryEntry> {
  size_t operator()(const DiaryEntry& entry) const { return qHash(entry); }
};
