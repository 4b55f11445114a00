#include "reminders/ReminderListModel.h"

#include "foundation/Log.h"

using eventkit::Calendar;
using eventkit::ReminderPtr;
using foundation::logLine;

namespace {
const QString placeholderTitle = QStringLiteral("Enter title");
} // namespace

bool ReminderLists::operator==(const ReminderLists& other) const {
  return std::equal(calendars.begin(), calendars.end(), other.calendars.begin(), other.calendars.end(),
                    [](const Calendar& a, const Calendar& b) {
                      return a.calendarIdentifier == b.calendarIdentifier && a.title == b.title &&
                             a.color == b.color;
                    });
}

bool ReminderLists::contains(const QString& calendarIdentifier) const {
  return std::any_of(calendars.begin(), calendars.end(),
                     [&](const Calendar& list) { return list.calendarIdentifier == calendarIdentifier; });
}

bool sameReminders(const std::vector<ReminderPtr>& a, const std::vector<ReminderPtr>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ReminderPtr& x, const ReminderPtr& y) {
    return x->calendarItemIdentifier() == y->calendarItemIdentifier() && x->isCompleted == y->isCompleted &&
           x->title == y->title && x->dueDateComponents == y->dueDateComponents;
  });
}

RemindersByList mergedReminders(const RemindersByList& current, const RemindersByList& fetched) {
  return mergedReminders(current, fetched, sameReminders);
}

std::optional<Calendar> currentReminderList(const eventkit::EventStore& store, const QString& calendarIdentifier) {
  for (Calendar& list : store.calendarsForEntityType(eventkit::EntityType::reminder))
    if (list.calendarIdentifier == calendarIdentifier) return std::move(list);
  return std::nullopt;
}

ReminderListModel::ReminderListModel(Kind kind, std::shared_ptr<AuthorizationManager> authorizationManager)
    : kind_(kind), authorizationManager_(std::move(authorizationManager)) {}

void ReminderListModel::fetchReminderLists() {
  // Answers hold the model, so a fetch started as the view goes still lands.
  auto self = shared_from_this();
  auto request = [self] {
    fetchReminderListsOf(self->eventStore_,
                         [self](std::optional<std::vector<Calendar>> lists) { self->answerLists(std::move(lists)); });
  };
  if (kind_ == Kind::taskList) foundation::MainQueue::asyncAfter(1.0, request);
  else request();
}

void ReminderListModel::answerLists(std::optional<std::vector<Calendar>> found) {
  if (!found) {
    hasFetchedLists.set(true);
    return;
  }
  ReminderLists lists{std::move(*found)};
  std::set<QString> identifiers;
  for (const Calendar& list : lists.calendars) identifiers.insert(list.calendarIdentifier);
  reminderLists.set(std::move(lists));
  selectedListIDs.set(std::move(identifiers));
  hasFetchedLists.set(true);
  fetchRemindersForSelectedLists();
}

void ReminderListModel::fetchRemindersForSelectedLists() {
  auto self = shared_from_this();
  const std::vector<Calendar>& lists = reminderLists.get().calendars;
  // A list the store saw no change to since its last fetch still holds what
  // that fetch answered; while nothing of the lists changed, none is asked.
  const quint64 listsChangeCount = eventStore_->changeCount(eventkit::EntityType::reminder);
  const bool anyChange = listsChangeCount == 0 || std::exchange(listsFetchedAt_, listsChangeCount) != listsChangeCount;
  std::vector<Calendar> asked;
  for (const QString& identifier : selectedListIDs.get()) {
    const auto list = std::find_if(lists.begin(), lists.end(),
                                   [&](const Calendar& candidate) { return candidate.calendarIdentifier == identifier; });
    if (list == lists.end()) continue;
    const auto fetchedAt = fetchedAt_.find(identifier);
    if (!anyChange && fetchedAt != fetchedAt_.end()) continue;
    const quint64 changeCount = eventStore_->changeCount(eventkit::EntityType::reminder, std::vector<Calendar>{*list});
    if (changeCount != 0 && std::exchange(fetchedAt_[identifier], changeCount) == changeCount) continue;
    asked.push_back(*list);
  }
  fetchOpenReminders(
      eventStore_, asked,
      [self](const Calendar& list, const std::optional<std::vector<ReminderPtr>>& fetched) {
        if (!fetched) self->fetchedAt_.erase(list.calendarIdentifier);
      },
      [self, addedBefore = std::exchange(addedSinceLastRound_, {})](RemindersByList fetched) {
        self->merge(fetched, addedBefore);
      });
}

void ReminderListModel::merge(const RemindersByList& fetched, const std::set<QString>& addedBefore) {
  const RemindersByList& current = reminders.get();
  RemindersByList merged = mergedReminders(current, fetched);
  if (merged != current) reminders.set(std::move(merged));
  for (const QString& identifier : addedBefore) setBusy(identifier, false);
}

void ReminderListModel::startTimer() {
  std::weak_ptr<ReminderListModel> weak = shared_from_this();
  timer_ = std::make_unique<foundation::RepeatingTimer>(5.0, [weak] {
    const auto self = weak.lock();
    if (!self) return;
    self->fetchReminderLists();
    if (self->kind_ == Kind::taskList) self->authorizationManager_->checkAndRequestAccess();
  });
}

void ReminderListModel::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  fetchReminderLists();
}

void ReminderListModel::deleteList(const Calendar& list) {
  const auto removed = eventStore_->removeCalendar(list, true);
  if (!removed) {
    reportFailure("Error deleting reminder list: " + removed.error().localizedDescription());
    return;
  }
  fetchReminderLists();
  std::set<QString> selected = selectedListIDs.get();
  selected.erase(list.calendarIdentifier);
  selectedListIDs.set(std::move(selected));
  logLine("Reminder list and all its tasks have been deleted.");
}

void ReminderListModel::createReminderList(const QString& name) {
  eventkit::EventStore& store = authorizationManager_->eventStore();
  Calendar list = Calendar::calendarForEntityType(eventkit::EntityType::reminder, store);
  list.title = name;
  if (const auto defaultList = store.defaultCalendarForNewReminders()) list.source = defaultList->source;
  const auto saved = store.saveCalendar(list, true);
  if (!saved) {
    reportFailure("Error creating new calendar: " + saved.error().localizedDescription());
    return;
  }
  auto self = shared_from_this();
  foundation::MainQueue::async([self, list] {
    ReminderLists lists = self->reminderLists.get();
    lists.calendars.push_back(list);
    self->reminderLists.set(std::move(lists));
    eventkit::EventStore& store = self->authorizationManager_->eventStore();
    const auto first = eventkit::Reminder::reminderWithEventStore(store);
    first->title = placeholderTitle;
    first->calendar = list;
    const auto result = store.saveReminder(first, true);
    if (result) logLine("Initial reminder 'Type title' added to ", foundation::Private(list.title));
    else self->reportFailure("Error creating new reminder: " + result.error().localizedDescription());
  });
}

void ReminderListModel::addNewReminder(const Calendar& list) {
  const QString identifier = list.calendarIdentifier;
  setBusy(identifier, true);
  eventkit::EventStore& store = authorizationManager_->eventStore();
  const auto found = currentReminderList(store, identifier);
  if (!found) {
    setBusy(identifier, false);
    reportFailure("Error: Unable to find calendar with identifier: " + identifier);
    return;
  }
  const auto reminder = eventkit::Reminder::reminderWithEventStore(store);
  reminder->title = placeholderTitle;
  reminder->calendar = *found;
  // The worker holds nothing of the model: the store is the one of this call,
  // kept alive by the step on the main thread, which alone holds the model.
  auto self = shared_from_this();
  auto manager = authorizationManager_;
  eventkit::EventStore* const shared = &store;
  foundation::Background::run([shared, reminder] { return shared->saveReminder(reminder, true); },
                              [self, manager, identifier](foundation::Result<void> saved) {
                                if (saved) {
                                  self->addedSinceLastRound_.insert(identifier);
                                  return;
                                }
                                self->setBusy(identifier, false);
                                self->reportFailure("Error adding new reminder: " +
                                                    saved.error().localizedDescription());
                              });
}

void ReminderListModel::reportFailure(const QString& line) {
  logLine(line);
  failure.set(line);
}

const std::vector<ReminderPtr>& ReminderListModel::remindersIn(const QString& calendarIdentifier) const {
  static const std::vector<ReminderPtr> none;
  const auto& byList = reminders.get();
  const auto entry = byList.find(calendarIdentifier);
  return entry == byList.end() ? none : entry->second;
}

ui::Binding<bool> ReminderListModel::busyFlag(const QString& calendarIdentifier) {
  const auto model = shared_from_this();
  const auto isBusy = [model, calendarIdentifier] {
    const auto& flags = model->isLoadingAgain.get();
    const auto flag = flags.find(calendarIdentifier);
    return flag != flags.end() && flag->second;
  };
  return ui::Binding<bool>(isBusy, [model, calendarIdentifier, isBusy](const bool& busy) {
    if (isBusy() != busy) model->setBusy(calendarIdentifier, busy);
  });
}

void ReminderListModel::setBusy(const QString& calendarIdentifier, bool busy) {
  std::map<QString, bool> flags = isLoadingAgain.get();
  flags[calendarIdentifier] = busy;
  isLoadingAgain.set(std::move(flags));
}
