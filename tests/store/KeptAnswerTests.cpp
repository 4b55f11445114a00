// A fetch over a store that did not change answers with the list it gave
// before, shared by every journal store; any change, and the time moving an
// entry into or out of the window or past a due date, gives a fresh answer.
#include "JournalStoreFixture.h"

#include "foundation/Files.h"

#include <QFile>

#include <functional>
#include <map>

namespace {

using foundation::Date;

class KeptAnswerTest : public JournalStoreFixture {
protected:
  using SharedFetch = void (AuthorizationManager::*)(AuthorizationManager::SharedFetchCompletion);
  static AuthorizationManager::SharedEntries answerOf(AuthorizationManager& store, foundation::ManualClock& clock,
                                                      SharedFetch fetch) {
    AuthorizationManager::SharedEntries answer;
    (store.*fetch)([&](auto result) {
      ASSERT_TRUE(result.ok());
      answer = result.value();
    });
    clock.runUntilIdle();
    return answer;
  }
  static AuthorizationManager::SharedEntries yearOf(AuthorizationManager& store, foundation::ManualClock& clock) {
    return answerOf(store, clock, &AuthorizationManager::fetchSharedEventsAndRemindersYear);
  }
  static AuthorizationManager::SharedEntries monthOf(AuthorizationManager& store, foundation::ManualClock& clock) {
    return answerOf(store, clock, &AuthorizationManager::fetchSharedEventsAndRemindersMonth);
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

// After a change, the entries of the events that did not change are taken
// again with their event objects; only what changed is made again, and the
// answer is the one a fresh read gives.
TEST_F(KeptAnswerTest, AChangeMakesEntriesAgainOnlyForWhatChanged) {
  grantAccess();
  const Date now = Date::now();
  const auto walk = addEvent("Walk", now.addingTimeInterval(-2 * 86400), 3600, "By the river");
  addEvent("Run", now.addingTimeInterval(-86400), 1800);
  addEvent("Swim", now.addingTimeInterval(86400), 1800);
  addReminder("Call", now.addingTimeInterval(3 * 86400));
  const QString walkFile = writer.calendarsFolder() + '/' + walk->calendar->calendarIdentifier + '/' +
                           walk->calendarItemIdentifier() + ".ics";
  const auto objects = [](const AuthorizationManager::Entries& entries) {
    std::map<QString, const eventkit::Event*> byTitle;
    for (const DiaryEntry& entry : entries)
      if (entry.calendarEvent) byTitle[entry.eventName] = entry.calendarEvent.get();
    return byTitle;
  };

  struct Step {
    const char* what;
    std::function<void()> make;
    QStringList shown;
    QStringList madeAgain; // the titles of events with a new object
  };
  const Step steps[] = {
      {"another program rewrites an event",
       [&] {
         QByteArray bytes = foundation::readFile(walkFile).data;
         ASSERT_TRUE(bytes.contains("SUMMARY:Walk"));
         bytes.replace("SUMMARY:Walk", "SUMMARY:Stroll");
         QFile file(walkFile);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         file.write(bytes);
       },
       {"Stroll", "Run", "Swim", "Call"},
       {"Stroll"}},
      {"another store removes an event",
       [&] {
         const auto run = writer.eventsMatchingPredicate(writer.predicateForEventsWithStartDate(
             now.addingTimeInterval(-86400), now.addingTimeInterval(-86400 + 60), std::nullopt));
         ASSERT_EQ(run.size(), 1u);
         ASSERT_TRUE(writer.removeEvent(run.front(), eventkit::Span::thisEvent, true));
       },
       {"Stroll", "Swim", "Call"},
       {}},
      {"another store adds a reminder",
       [&] { addReminder("Write", now.addingTimeInterval(4 * 86400)); },
       {"Stroll", "Swim", "Call", "Write"},
       {}},
      {"this journal store saves an event, shown at once",
       [&] {
         manager->saveEntry(DiaryEntry{.date = now.addingTimeInterval(2 * 86400),
                                       .text = "",
                                       .eventName = "Read",
                                       .eventType = EntryType::event},
                            [](const foundation::Result<DiaryEntry>& saved) { ASSERT_TRUE(saved.ok()); });
         clock.runUntilIdle();
         EXPECT_TRUE(shown(manager->entries.get()).contains("Read"));
       },
       {"Stroll", "Swim", "Read", "Call", "Write"},
       {"Read"}},
  };
  auto last = yearOf(*manager, clock);
  ASSERT_EQ(shown(*last), (QStringList{"Walk", "Run", "Swim", "Call"}));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.make();
    clock.advance(30);
    const auto answer = yearOf(*manager, clock);
    EXPECT_EQ(shown(*answer), step.shown);
    const auto before = objects(*last);
    QStringList madeAgain;
    for (const auto& [title, object] : objects(*answer))
      if (!before.count(title) || before.at(title) != object) madeAgain << title;
    EXPECT_EQ(madeAgain, step.madeAgain);
    last = answer;
  }
}

// The month's answer, which shows the day at launch, is let go once the
// year's answer over the same store covers it; a month fetch then reads it
// afresh and answers the same. While the year's answer is older than the
// store, the month's is kept.
TEST_F(KeptAnswerTest, TheMonthsAnswerIsLetGoOnceTheYearsCoversIt) {
  grantAccess();
  const Date now = Date::now();
  addEvent("Walk", now.addingTimeInterval(-86400), 3600, "By the river");
  addEvent("Trip", now.addingTimeInterval(60 * 86400), 3600);
  addReminder("Call", now.addingTimeInterval(86400));
  const auto notes = [](const AuthorizationManager::Entries& entries) {
    QStringList lines;
    for (const DiaryEntry& entry : entries) lines << entry.eventName + ": " + entry.text;
    return lines;
  };

  // The journal store's published entries hold the latest answer, so each
  // month answer is seen let go once the year's answer replaces it there.
  std::weak_ptr<const AuthorizationManager::Entries> month = monthOf(*manager, clock);
  EXPECT_EQ(notes(*month.lock()), (QStringList{"Walk: By the river", "Call: "}));
  EXPECT_EQ(shown(*yearOf(*manager, clock)), (QStringList{"Walk", "Trip", "Call"}));
  EXPECT_TRUE(month.expired());

  clock.advance(30);
  const auto again = monthOf(*manager, clock);
  EXPECT_EQ(notes(*again), (QStringList{"Walk: By the river", "Call: "}));
  EXPECT_NE(monthOf(*manager, clock), again) << "not kept beside the year's answer that covers it";
  EXPECT_EQ(notes(manager->entries.get()), (QStringList{"Walk: By the river", "Call: "}));

  addEvent("Swim", now.addingTimeInterval(3600), 1800);
  clock.advance(30);
  {
    const auto changed = monthOf(*manager, clock);
    EXPECT_EQ(shown(*changed), (QStringList{"Walk", "Swim", "Call"}));
    clock.advance(10);
    EXPECT_EQ(monthOf(*manager, clock), changed) << "kept while the year's answer is older than the store";
    month = changed;
  }
  EXPECT_EQ(shown(*yearOf(*manager, clock)), (QStringList{"Walk", "Swim", "Trip", "Call"}));
  EXPECT_TRUE(month.expired());
}

} // namespace
