// A window query handed an earlier answer: it gives what a fresh query gives,
// and takes again only the objects of items that did not change.
#include "StoreFixture.h"

#include <QFile>

#include <functional>
#include <map>

namespace eventkit::testing {
namespace {

QString calendarFile(const QString& body) {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Other//EN\r\n" + body + "END:VCALENDAR\r\n";
}

QString single(const QString& uid, const QString& summary, const QString& day) {
  return calendarFile(
      QStringLiteral("BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20251201T000000Z\r\nDTSTART:202601%3T090000Z\r\n"
                     "DTEND:202601%3T100000Z\r\nSUMMARY:%2\r\nEND:VEVENT\r\n")
          .arg(uid, summary, day));
}

// Weekly from Monday 5 January, three times; `override` moves the second to the evening.
QString yoga(bool override) {
  QString body = "BEGIN:VEVENT\r\nUID:yoga\r\nDTSTAMP:20251201T000000Z\r\nDTSTART:20260105T070000Z\r\n"
                 "DTEND:20260105T080000Z\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nSUMMARY:Yoga\r\nEND:VEVENT\r\n";
  if (override)
    body += "BEGIN:VEVENT\r\nUID:yoga\r\nDTSTAMP:20251201T000000Z\r\nRECURRENCE-ID:20260112T070000Z\r\n"
            "DTSTART:20260112T170000Z\r\nDTEND:20260112T180000Z\r\nSUMMARY:Evening yoga\r\nEND:VEVENT\r\n";
  return calendarFile(body);
}

class EventKitEarlierAnswer : public StoreFixture {
protected:
  void SetUp() override {
    folder = store->calendarsFolder() + '/' + defaultCalendar().calendarIdentifier;
    writeText(folder + "/walk.ics", single("walk", "Walk", "06"));
    writeText(folder + "/run.ics", single("run", "Run", "07"));
    writeText(folder + "/yoga.ics", yoga(false));
  }

  std::vector<EventPtr> query(const std::vector<EventPtr>& earlier = {}) const {
    return store->eventsMatchingPredicate(
        store->predicateForEventsWithStartDate(berlin(2026, 1, 1), berlin(2026, 2, 1), std::nullopt),
        earlier);
  }

  static QStringList described(const std::vector<EventPtr>& events) {
    QStringList lines;
    for (const EventPtr& event : events)
      lines << QStringLiteral("%1 %2 %3 %4")
                   .arg(event->eventIdentifier(), event->title,
                        event->startDate.toQDateTime().toUTC().toString(Qt::ISODate),
                        event->calendar ? event->calendar->title : QString());
    return lines;
  }

  QString folder;
};

TEST_F(EventKitEarlierAnswer, OnlyTheChangedItemsAreMadeAgain) {
  struct Case {
    const char* change;
    std::function<void()> make;
    QStringList madeAgain; // event identifiers with a new object, sorted
  };
  const Case cases[] = {
      {"nothing", [] {}, {}},
      {"a file written again with the same text",
       [this] { writeText(folder + "/walk.ics", single("walk", "Walk", "06")); },
       {}},
      {"another program renames an event",
       [this] { writeText(folder + "/walk.ics", single("walk", "Stroll", "06")); },
       {"walk"}},
      {"another program removes an event", [this] { ASSERT_TRUE(QFile::remove(folder + "/run.ics")); }, {}},
      {"another program adds an event",
       [this] { writeText(folder + "/swim.ics", single("swim", "Swim", "08")); },
       {"swim"}},
      {"another program moves one occurrence of a series",
       [this] { writeText(folder + "/yoga.ics", yoga(true)); },
       {"yoga/20260105T070000Z", "yoga/20260112T070000Z", "yoga/20260119T070000Z"}},
      {"another program renames the calendar",
       [this] { writeText(folder + "/displayname", "Family\n"); },
       {"swim", "walk", "yoga/20260105T070000Z", "yoga/20260112T070000Z", "yoga/20260119T070000Z"}},
      {"another store saves an event",
       [this] {
         EventStore other;
         EventPtr event = other.eventWithIdentifier("swim");
         ASSERT_TRUE(event);
         event->title = "Long swim";
         ASSERT_TRUE(other.saveEvent(event, Span::thisEvent, true));
       },
       {"swim"}},
  };
  std::vector<EventPtr> earlier = query();
  ASSERT_EQ(earlier.size(), 5u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    c.make();
    std::map<QString, Event*> before;
    for (const EventPtr& event : earlier) before[event->eventIdentifier()] = event.get();
    const std::vector<EventPtr> answer = query(earlier);
    EXPECT_EQ(described(answer), described(query()));
    QStringList madeAgain;
    for (const EventPtr& event : answer)
      if (before[event->eventIdentifier()] != event.get()) madeAgain << event->eventIdentifier();
    madeAgain.sort();
    EXPECT_EQ(madeAgain, c.madeAgain);
    earlier = answer;
  }
}

TEST_F(EventKitEarlierAnswer, TheAnswerFollowsTheWindow) {
  const std::vector<EventPtr> earlier = query();
  const std::vector<EventPtr> answer = store->eventsMatchingPredicate(
      store->predicateForEventsWithStartDate(berlin(2026, 1, 7), berlin(2026, 1, 13), std::nullopt), earlier);
  EXPECT_EQ(described(answer), (QStringList{"run Run 2026-01-07T09:00:00Z Calendar",
                                            "yoga/20260112T070000Z Yoga 2026-01-12T07:00:00Z Calendar"}));
}

} // namespace
} // namespace eventkit::testing
