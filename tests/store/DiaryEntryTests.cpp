#include "store/DiaryEntry.h"

#include "eventkit/EventStore.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

DiaryEntry sample() {
  return DiaryEntry{.id = "A1",
                    .date = foundation::Date::sinceReferenceDate(800000000),
                    .eventEndDate = foundation::Date::sinceReferenceDate(800000900),
                    .text = "Walked by the river",
                    .eventName = "Evening",
                    .eventType = EntryType::event,
                    .associatedColor = QColor(255, 0, 0),
                    .photoIdentifier = "IMG_1.jpg"};
}

struct Change {
  const char* field;
  std::function<void(DiaryEntry&)> apply;
};

TEST(DiaryEntry, EveryFieldTakesPartInEquality) {
  eventkit::EventStore store;
  const auto event = eventkit::Event::eventWithEventStore(store);
  const Change changes[] = {
      {"id", [](DiaryEntry& e) { e.id = "A2"; }},
      {"date", [](DiaryEntry& e) { e.date = e.date.addingTimeInterval(1); }},
      {"eventEndDate absent", [](DiaryEntry& e) { e.eventEndDate.reset(); }},
      {"text", [](DiaryEntry& e) { e.text += " "; }},
      {"eventName", [](DiaryEntry& e) { e.eventName = "evening"; }},
      {"eventType", [](DiaryEntry& e) { e.eventType = EntryType::reminder; }},
      {"associatedColor", [](DiaryEntry& e) { e.associatedColor = QColor(254, 0, 0); }},
      {"isOverdue", [](DiaryEntry& e) { e.isOverdue = true; }},
      {"photoIdentifier", [](DiaryEntry& e) { e.photoIdentifier.reset(); }},
      {"calendarEvent", [&](DiaryEntry& e) { e.calendarEvent = event; }},
  };
  for (const Change& change : changes) {
    DiaryEntry changed = sample();
    change.apply(changed);
    EXPECT_NE(changed, sample()) << change.field;
  }
}

TEST(DiaryEntry, EqualEntriesHashAlikeAndDefaultsAreAbsent) {
  eventkit::EventStore store;
  DiaryEntry first = sample();
  DiaryEntry second = sample();
  first.calendarEvent = second.calendarEvent = eventkit::Event::eventWithEventStore(store);
  EXPECT_EQ(first, second);
  EXPECT_EQ(qHash(first), qHash(second));
  const std::unordered_set<DiaryEntry> set{first, second, sample()};
  EXPECT_EQ(set.size(), 2u);

  const DiaryEntry plain{
      .id = "B", .date = {}, .text = "", .eventName = "", .eventType = EntryType::reminder};
  EXPECT_FALSE(plain.eventEndDate || plain.photoIdentifier || plain.calendarEvent || plain.isOverdue);
}

} // namespace
