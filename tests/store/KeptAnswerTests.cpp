// A fetch over a store that did not change answers with the list it gave
// before, shared by every journal store; any change, and the time moving an
// entry into or out of the window or past a due date, gives a fresh answer.
#include "JournalStoreFixture.h"

#include "foundation/Files.h"

#include <QFile>

namespace {

using foundation::Date;

class KeptAnswerTest : public JournalStoreFixture {
protected:
  static AuthorizationManager::SharedEntries yearOf(AuthorizationManager& store, foundation::ManualClock& clock) {
    AuthorizationManager::SharedEntries answer;
    store.fetchSharedEventsAndRemindersYear([&](auto result) {
      ASSERT_TRUE(result.ok());
      answer = result.value();
    });
    clock.runUntilIdle();
    return answer;
  }
  static QStringList shown(const AuthorizationManager::Entries& entries) {
    QStringList lines;
    for (const DiaryEntry& entry : entries) lines << entry.eventName + (entry.isOverdue ? " (overdue)" : "");
    return lines;
  }
};

TEST_F(KeptAnswerTest, AnUnchangedStoreGivesEveryJournalStoreTheSameList) {
  grantAccess();
  addEvent("Walk", Date::now().addingTimeInterval(-86400), 3600, "By the river");
  addReminder("Call", Date::now().addingTimeInterval(86400));
  const auto first = yearOf(*manager, clock);
  ASSERT_EQ(shown(*first), (QStringList{"Walk", "Call"}));

  clock.advance(30);
  EXPECT_EQ(yearOf(*manager, clock), first);
  EXPECT_EQ(manager->entries.shared(), first);
  const auto other = std::make_shared<AuthorizationManager>();
  other->checkCalendarAuthorizationStatus();
  clock.runUntilIdle();
  EXPECT_EQ(yearOf(*other, clock), first);
  EXPECT_EQ(other->entries.shared(), first);
}

TEST_F(KeptAnswerTest, EachChangeAndEachEntryTheTimeMovesGivesAFreshAnswer) {
  grantAccess();
  const foundation::Calendar calendar = foundation::Calendar::current();
  using C = foundation::Calendar::Component;
  const Date start = Date::now();
  const Date windowStart = *calendar.dateByAdding(C::year, -1, start);
  const Date windowEnd = *calendar.dateByAdding(C::year, 1, start);
  addEvent("Leaving", windowStart.addingTimeInterval(-3600), 3660); // ends a minute into the window
  addEvent("Walk", start.addingTimeInterval(-86400), 3600);
  addEvent("Entering", windowEnd.addingTimeInterval(120), 600);
  const auto call = addReminder("Call", start.addingTimeInterval(180));
  const QString callFile = writer.remindersFolder() + '/' + call->calendar->calendarIdentifier + '/' +
                           call->calendarItemIdentifier() + ".ics";

  struct Step {
    const char* what;
    std::function<void()> make;
    QStringList shown;
  };
  const Step steps[] = {
      {"the first fetch", [] {}, {"Leaving", "Walk", "Call"}},
      {"the window's start passes an event's end", [&] { clock.setNow(start.addingTimeInterval(90)); },
       {"Walk", "Call"}},
      {"the window's end passes an event's start", [&] { clock.setNow(start.addingTimeInterval(150)); },
       {"Walk", "Entering", "Call"}},
      {"the time passes a due date", [&] { clock.setNow(start.addingTimeInterval(210)); },
       {"Walk", "Entering", "Call (overdue)"}},
      {"another store saves an event",
       [&] {
         auto walk = writer.eventsMatchingPredicate(writer.predicateForEventsWithStartDate(
             start.addingTimeInterval(-2 * 86400), start, std::nullopt));
         ASSERT_EQ(walk.size(), 1u);
         walk.front()->title = "Run";
         ASSERT_TRUE(writer.saveEvent(walk.front(), eventkit::Span::thisEvent, true));
       },
       {"Run", "Entering", "Call (overdue)"}},
      {"another program rewrites a reminder",
       [&] {
         QByteArray bytes = foundation::readFile(callFile).data;
         ASSERT_TRUE(bytes.contains("SUMMARY:Call"));
         bytes.replace("SUMMARY:Call", "SUMMARY:Ring");
         QFile file(callFile);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(bytes);
       },
       {"Run", "Entering", "Ring (overdue)"}},
  };
  AuthorizationManager::SharedEntries last;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.make();
    const auto answer = yearOf(*manager, clock);
    EXPECT_EQ(shown(*answer), step.shown);
    EXPECT_EQ(manager->entries.get(), *answer);
    EXPECT_NE(answer, last);
    last = answer;
    clock.advance(10);
    EXPECT_EQ(yearOf(*manager, clock), answer) << "kept while nothing changes";
  }

  // The reminder's due date is floating: in another zone it is another moment.
  const Date berlinDue = last->back().date;
  foundation::ScopedCalendarPreferences newYork{foundation::Locale("en_US"), foundation::TimeZone("America/New_York")};
  const auto answer = yearOf(*manager, clock);
  EXPECT_NE(answer, last);
  EXPECT_EQ(answer->back().date, berlinDue.addingTimeInterval(6 * 3600));
}

} // namespace
