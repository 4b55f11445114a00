#pragma once
// Reading open reminders from the calendar database, as the reminders board,
// a project's task list and the assistant's project summary do: the lists
// once access is granted, then one fetch per list of its incomplete
// reminders, gathered into one answer. Each caller merges the answer into
// what it holds with its own rule of sameness. Answers come on the main queue.

#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "eventkit/Reminder.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// A list's incomplete reminders by the list's calendar identifier, each
// array in the order the store delivered it.
using RemindersByList = std::map<QString, std::vector<eventkit::ReminderPtr>>;

// Asks `store` for full access to reminders; granted, `answer` gets every
// reminder list in store order. Refused, it gets none, after the line
// "Error requesting reminder access: " where the refusal came with an error.
void fetchReminderListsOf(const std::shared_ptr<eventkit::EventStore>& store,
                          std::function<void(std::optional<std::vector<eventkit::Calendar>>)> answer);

// One fetch per list of its incomplete reminders; `eachList` hears each
// list's answer as it comes (none for a fetch that answered nil), and `done`
// gets them all once every fetch answered: a list whose fetch answered nil
// has no entry. With no list, `done` gets an empty answer at the next turn.
using ListAnswer = std::function<void(const eventkit::Calendar&, const std::optional<std::vector<eventkit::ReminderPtr>>&)>;
void fetchOpenReminders(const std::shared_ptr<eventkit::EventStore>& store, const std::vector<eventkit::Calendar>& lists,
                        ListAnswer eachList, std::function<void(RemindersByList)> done);

// Whether two arrays of a list count as the same for a caller.
using SameReminders = std::function<bool(const std::vector<eventkit::ReminderPtr>&,
                                         const std::vector<eventkit::ReminderPtr>&)>;
// `current` with each of `fetched`'s arrays put in where `same` finds it
// differs from the stored one, or none is stored; entries not fetched stay.
RemindersByList mergedReminders(const RemindersByList& current, const RemindersByList& fetched,
                                const SameReminders& same);
