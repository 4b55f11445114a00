#include "reminders/ReminderFetch.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"

using eventkit::Calendar;
using eventkit::ReminderPtr;

void fetchReminderListsOf(const std::shared_ptr<eventkit::EventStore>& store,
                          std::function<void(std::optional<std::vector<Calendar>>)> answer) {
  store->requestFullAccessToReminders(
      [store, answer = std::move(answer)](bool granted, std::optional<foundation::Error> error) {
        if (!granted) {
          if (error) foundation::logLine("Error requesting reminder access: ", error->localizedDescription());
          answer(std::nullopt);
          return;
        }
        answer(store->calendarsForEntityType(eventkit::EntityType::reminder));
      });
}

namespace {

// The answers gathered so far and the fetches still out.
struct FetchRound {
  RemindersByList fetched;
  size_t pending = 0;
};

} // namespace

void fetchOpenReminders(const std::shared_ptr<eventkit::EventStore>& store, const std::vector<Calendar>& lists,
                        ListAnswer eachList, std::function<void(RemindersByList)> done) {
  auto round = std::make_shared<FetchRound>();
  round->pending = lists.size();
  if (lists.empty()) {
    foundation::MainQueue::async([done = std::move(done)] { done({}); });
    return;
  }
  for (const Calendar& list : lists) {
    const auto predicate =
        store->predicateForIncompleteRemindersWithDueDateStarting(std::nullopt, std::nullopt, std::vector<Calendar>{list});
    store->fetchRemindersMatchingPredicate(
        predicate, [round, list, eachList, done](std::optional<std::vector<ReminderPtr>> fetched) {
          if (eachList) eachList(list, fetched);
          if (fetched) {
            std::vector<ReminderPtr> open;
            open.reserve(fetched->size());
            for (ReminderPtr& reminder : *fetched)
              if (!reminder->isCompleted) open.push_back(std::move(reminder));
            round->fetched[list.calendarIdentifier] = std::move(open);
          }
          if (--round->pending == 0) done(std::move(round->fetched));
        });
  }
}

RemindersByList mergedReminders(const RemindersByList& current, const RemindersByList& fetched,
                                const SameReminders& same) {
  RemindersByList merged = current;
  for (const auto& [identifier, fetchedReminders] : fetched) {
    const auto stored = merged.find(identifier);
    if (stored == merged.end()) merged.emplace(identifier, fetchedReminders);
    else if (!same(stored->second, fetchedReminders)) stored->second = fetchedReminders;
  }
  return merged;
}
