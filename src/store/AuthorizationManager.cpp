#include "store/AuthorizationManager.h"

#include "foundation/Calendar.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/SharedPerHome.h"
#include "foundation/UUID.h"
#include "photos/PhotoLibrary.h"
#include "uikit/UIApplication.h"
#include "uikit/UIColor.h"

#include <algorithm>
#include <mutex>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;
using foundation::Calendar;
using foundation::Error;
namespace MainQueue = foundation::MainQueue;

namespace {

Error storeError(const QString& message) { return {"AuthorizationManagerError", 0, message}; }
Error calendarAccessNotGranted() { return storeError("Calendar access not granted."); }

bool photoAccessGranted(photos::AuthorizationStatus status) {
  return status == photos::AuthorizationStatus::authorized || status == photos::AuthorizationStatus::limited;
}

photos::PhotoLibrary& photoLibrary() { return photos::PhotoLibrary::shared(); }

QColor colorOf(const std::optional<eventkit::Calendar>& calendar) {
  return calendar && calendar->color.isValid() ? calendar->color : uikit::UIColor::gray();
}

std::optional<foundation::Date> dueDate(const eventkit::Reminder& reminder) {
  if (!reminder.dueDateComponents) return std::nullopt;
  return Calendar::current().date(*reminder.dueDateComponents);
}

// The entry of a reminder as at `now`, its due date read in `calendar`.
std::optional<DiaryEntry> reminderEntry(const eventkit::Reminder& reminder, const Calendar& calendar,
                                        foundation::Date now) {
  if (!reminder.dueDateComponents || !reminder.calendar || !reminder.calendar->color.isValid()) return std::nullopt;
  const auto date = calendar.date(*reminder.dueDateComponents);
  if (!date) return std::nullopt;
  return DiaryEntry{.id = reminder.calendarItemIdentifier(),
                    .date = *date,
                    .text = reminder.notes.value_or(QString()),
                    .eventName = reminder.title,
                    .eventType = EntryType::reminder,
                    .associatedColor = reminder.calendar->color,
                    .isOverdue = *date < now && !reminder.isCompleted};
}

} // namespace

const std::shared_ptr<AuthorizationManager>& AuthorizationManager::shared() {
  static foundation::SharedPerHome<AuthorizationManager> instances(
      [] { return std::make_shared<AuthorizationManager>(); });
  return instances.get();
}

AuthorizationManager::AuthorizationManager() : startDate(foundation::Date::now()), endDate(startDate) {
  // The fetches read both roots: their reading starts now, beside the window's first pass.
  eventStore_->beginReading({true, true});
}

// Access ----------------------------------------------------------------

void AuthorizationManager::checkAndRequestAccess() {
  checkPhotoLibraryAuthorizationStatus();
  checkCalendarAuthorizationStatus();
  checkRemindersAuthorizationStatus();
}

void AuthorizationManager::requestPhotoAccessAndPublish() {
  photoLibrary().requestAuthorization(
      photos::AccessLevel::readWrite, [self = shared_from_this()](photos::AuthorizationStatus status) {
        MainQueue::async([self, status] { self->isPhotoLibraryAuthorized = photoAccessGranted(status); });
      });
}

void AuthorizationManager::checkPhotoLibraryAuthorizationStatus() {
  const auto status = photoLibrary().authorizationStatus(photos::AccessLevel::readWrite);
  MainQueue::async(
      [self = shared_from_this(), status] { self->isPhotoLibraryAuthorized = photoAccessGranted(status); });
  if (status == photos::AuthorizationStatus::notDetermined) requestPhotoAccessAndPublish();
}

void AuthorizationManager::requestPhotoLibraryAuthorization() {
  switch (photoLibrary().authorizationStatus(photos::AccessLevel::readWrite)) {
  case photos::AuthorizationStatus::authorized:
  case photos::AuthorizationStatus::limited:
    MainQueue::async([self = shared_from_this()] { self->isPhotoLibraryAuthorized = true; });
    break;
  case photos::AuthorizationStatus::notDetermined:
    requestPhotoAccessAndPublish();
    break;
  case photos::AuthorizationStatus::denied:
    uikit::UIApplication::shared().open(QUrl(uikit::UIApplication::openSettingsURLString));
    break;
  case photos::AuthorizationStatus::restricted:
    break;
  }
}

void AuthorizationManager::checkCalendarAuthorizationStatus() {
  const auto status = eventkit::EventStore::authorizationStatusForEntityType(EntityType::event);
  MainQueue::async([self = shared_from_this(), status] {
    self->isCalendarAccessGranted = status == AuthorizationStatus::fullAccess;
  });
  if (status == AuthorizationStatus::notDetermined) requestCalendarAuthorization();
}

void AuthorizationManager::checkRemindersAuthorizationStatus() {
  const auto status = eventkit::EventStore::authorizationStatusForEntityType(EntityType::reminder);
  MainQueue::async([self = shared_from_this(), status] {
    self->isRemindersAccessGranted = status == AuthorizationStatus::fullAccess;
  });
  if (status == AuthorizationStatus::notDetermined) requestRemindersAccess();
}

void AuthorizationManager::requestCalendarAuthorization() {
  eventStore_->requestFullAccessToEvents([weak = weak_from_this()](bool granted, std::optional<Error>) {
    MainQueue::async([weak, granted] {
      if (auto self = weak.lock()) self->isCalendarAccessGranted = granted;
    });
  });
}

void AuthorizationManager::requestRemindersAccess() {
  eventStore_->requestFullAccessToReminders([weak = weak_from_this()](bool granted, std::optional<Error>) {
    MainQueue::async([weak, granted] {
      if (auto self = weak.lock()) self->isRemindersAccessGranted = granted;
    });
  });
}

void AuthorizationManager::requestAccess(AccessCompletion completion) {
  if (isCalendarAccessGranted.get()) {
    completion(true, std::nullopt);
    return;
  }
  eventStore_->requestFullAccessToEvents([self = shared_from_this(), completion = std::move(completion)](
                                             bool granted, std::optional<Error> error) {
    MainQueue::async([self, completion, granted, error] {
      self->isCalendarAccessGranted = granted;
      completion(granted, error);
    });
  });
}

void AuthorizationManager::verifyPhotoLibraryAuthorization(std::function<void(bool)> completion) {
  photoLibrary().requestAuthorization(
      photos::AccessLevel::readWrite,
      [completion = std::move(completion)](photos::AuthorizationStatus status) {
        MainQueue::async([completion, status] { completion(photoAccessGranted(status)); });
      });
}

// Fetching ---------------------------------------------------------------

void AuthorizationManager::fetchEventsAndRemindersMonth(FetchCompletion completion) {
  fetch(Window::month, std::move(completion));
}

void AuthorizationManager::fetchEventsAndRemindersYear(FetchCompletion completion) {
  fetch(Window::year, std::move(completion));
}

void AuthorizationManager::fetchSharedEventsAndRemindersMonth(SharedFetchCompletion completion) {
  fetchShared(Window::month, std::move(completion));
}

void AuthorizationManager::fetchSharedEventsAndRemindersYear(SharedFetchCompletion completion) {
  fetchShared(Window::year, std::move(completion));
}

// What a fetch's answer was taken from: the calendar store's change counts,
// the user's zone and the window around the time it was taken.
struct AuthorizationManager::AnswerKey {
  QString eventsFolder;
  QString remindersFolder;
  quint64 eventChanges = 0;
  quint64 reminderChanges = 0;
  QString zone;
  foundation::Date taken;
  // None when the calendar cannot move the date by a month or year.
  std::optional<foundation::Date> start = {};
  std::optional<foundation::Date> end = {};
};

// A fetch's answer, kept while it holds: the window's events, then the reminders.
struct AuthorizationManager::KeptAnswer {
  AnswerKey key;
  // The earliest due date of an open reminder not overdue when taken: from
  // then on the reminders of the answer no longer hold.
  std::optional<foundation::Date> firstOverdue = {};
  SharedEntries entries = {};
  size_t eventCount = 0;
};

namespace {

// Whether `entry`, an event of an answer for an earlier window, overlaps
// [start, end) (which ends no earlier): the window's rule for events.
bool stillInWindow(const DiaryEntry& entry, foundation::Date start) {
  const foundation::Date end = entry.eventEndDate.value_or(entry.date);
  return end > start || (end == entry.date && entry.date >= start);
}

} // namespace

// The latest answer of each window, shared by the journal stores of the
// process, so the screens hold one copy of the entries. Never destroyed: a
// fetch may still read on a worker as the program ends.
struct AuthorizationManager::KeptAnswers {
  struct OfWindow {
    // Held while the window's answer is read, and guards `kept`: a fetch made
    // meanwhile waits, then finds the answer kept unless the store or the
    // time moved an entry since.
    std::mutex reading;
    std::shared_ptr<const KeptAnswer> kept;
  };
  OfWindow month;
  OfWindow year;
  OfWindow& of(Window window) { return window == Window::month ? month : year; }
  // Lets the month's answer go once the year's kept answer covers its window
  // over the same store state: the launch's month answer is then no longer
  // needed, and a later month fetch reads afresh. The two locks are taken one
  // after the other, never together.
  void releaseMonthCoveredByYear() {
    std::shared_ptr<const KeptAnswer> keptYear;
    {
      std::lock_guard lock(year.reading);
      keptYear = year.kept;
    }
    if (!keptYear) return;
    std::lock_guard lock(month.reading);
    if (month.kept && covers(keptYear->key, month.kept->key)) month.kept.reset();
  }
  static bool covers(const AnswerKey& outer, const AnswerKey& inner) {
    return sameStoreState(outer, inner) && outer.start && outer.end && inner.start && inner.end &&
           *outer.start <= *inner.start && *inner.end <= *outer.end;
  }
  static KeptAnswers& shared() {
    static KeptAnswers* const answers = new KeptAnswers;
    return *answers;
  }
};

AuthorizationManager::AnswerKey AuthorizationManager::answerKey(const eventkit::EventStore& store,
                                                                Window window) {
  const Calendar calendar = Calendar::current();
  const auto unit = window == Window::month ? Calendar::Component::month : Calendar::Component::year;
  AnswerKey key{.eventsFolder = store.calendarsFolder(),
                .remindersFolder = store.remindersFolder(),
                // Read before the items, so a change made while they are read shows at the next fetch.
                .eventChanges = store.changeCount(EntityType::event),
                .reminderChanges = store.changeCount(EntityType::reminder),
                .zone = calendar.timeZone().identifier(),
                .taken = foundation::Date::now()};
  key.start = calendar.dateByAdding(unit, -1, key.taken);
  key.end = calendar.dateByAdding(unit, 1, key.taken);
  return key;
}

bool AuthorizationManager::sameStoreState(const AnswerKey& a, const AnswerKey& b) {
  return a.eventsFolder == b.eventsFolder && a.remindersFolder == b.remindersFolder &&
         a.eventChanges == b.eventChanges && a.reminderChanges == b.reminderChanges && a.zone == b.zone;
}

// Whether the kept answer still holds: the store saw no change since and no
// entry entered or left the window as it moved on with the time.
bool AuthorizationManager::stillHolds(const eventkit::EventStore& store, const KeptAnswer& kept,
                                      const AnswerKey& now) {
  const AnswerKey& then = kept.key;
  if (!sameStoreState(then, now) || now.taken < then.taken || !then.start || !then.end || !now.start || !now.end ||
      *now.start < *then.start || *now.end < *then.end || (kept.firstOverdue && *kept.firstOverdue < now.taken))
    return false;
  for (size_t i = 0; i < kept.eventCount; ++i)
    if (!stillInWindow((*kept.entries)[i], *now.start)) return false;
  if (*now.end != *then.end) {
    // An event overlapping the added stretch that starts before it was in the window already.
    const auto added = store.eventsMatchingPredicate(
        store.predicateForEventsWithStartDate(*then.end, *now.end, std::nullopt));
    if (std::any_of(added.begin(), added.end(),
                    [&](const eventkit::EventPtr& event) { return event->startDate >= *then.end; }))
      return false;
  }
  return true;
}

void AuthorizationManager::publish(const std::shared_ptr<const Entries>& answer) {
  if (entries.shared() != answer) entries.share(answer);
}

// The events of the window, in the store's order. The entries of `kept` are
// taken again for the events the store took again from its answer.
void AuthorizationManager::addEventEntries(const eventkit::EventStore& store, const AnswerKey& key,
                                           const KeptAnswer* kept, Entries& result) {
  if (!key.start || !key.end) return;
  const size_t keptEvents = kept ? kept->eventCount : 0;
  std::vector<eventkit::EventPtr> earlier;
  earlier.reserve(keptEvents);
  for (size_t i = 0; i < keptEvents; ++i) earlier.push_back((*kept->entries)[i].calendarEvent);
  const auto events = store.eventsMatchingPredicate(
      store.predicateForEventsWithStartDate(*key.start, *key.end,
                                            store.calendarsForEntityType(EntityType::event)),
      earlier);
  // Both lists are in the store's order, by start and end first: one walk pairs them.
  size_t next = 0;
  const auto keptEntryOf = [&](const eventkit::EventPtr& event) -> const DiaryEntry* {
    const auto before = [&](const DiaryEntry& entry) {
      return entry.date < event->startDate ||
             (entry.date == event->startDate && entry.eventEndDate < event->endDate);
    };
    while (next < keptEvents && before((*kept->entries)[next])) ++next;
    for (size_t i = next; i < keptEvents; ++i) {
      const DiaryEntry& entry = (*kept->entries)[i];
      if (entry.date != event->startDate || entry.eventEndDate != event->endDate) break;
      if (entry.calendarEvent == event) return &entry;
    }
    return nullptr;
  };
  for (const eventkit::EventPtr& event : events) {
    if (const DiaryEntry* same = keptEntryOf(event)) {
      result.push_back(*same);
      continue;
    }
    QString identifier = event->eventIdentifier();
    if (identifier.isEmpty()) continue;
    result.push_back(DiaryEntry{.id = std::move(identifier),
                                .date = event->startDate,
                                .eventEndDate = event->endDate,
                                .text = event->notes.value_or(QString()),
                                .eventName = event->title,
                                .eventType = EntryType::event,
                                .associatedColor = colorOf(event->calendar),
                                .calendarEvent = event});
  }
}

// Every dated reminder of a coloured list, as at the time of `key`; those of
// `kept` while the reminders saw no change and none fell due since. A refused
// or failed reminder query leaves the events alone.
void AuthorizationManager::addReminderEntries(const eventkit::EventStore& store, const KeptAnswer* kept,
                                              KeptAnswer& answer, Entries& result) {
  const AnswerKey& key = answer.key;
  if (kept && kept->key.remindersFolder == key.remindersFolder &&
      kept->key.reminderChanges == key.reminderChanges && kept->key.zone == key.zone &&
      !(key.taken < kept->key.taken) && !(kept->firstOverdue && *kept->firstOverdue < key.taken)) {
    result.insert(result.end(), kept->entries->begin() + ptrdiff_t(kept->eventCount), kept->entries->end());
    answer.firstOverdue = kept->firstOverdue;
    return;
  }
  const auto reminders = store.remindersMatchingPredicate(
      store.predicateForRemindersInCalendars(store.calendarsForEntityType(EntityType::reminder)));
  const Calendar calendar = Calendar::current();
  for (const eventkit::ReminderPtr& reminder : reminders.value_or(std::vector<eventkit::ReminderPtr>{})) {
    auto entry = reminderEntry(*reminder, calendar, key.taken);
    if (!entry) continue;
    if (!reminder->isCompleted && !(entry->date < key.taken) &&
        (!answer.firstOverdue || entry->date < *answer.firstOverdue))
      answer.firstOverdue = entry->date;
    result.push_back(std::move(*entry));
  }
}

// The answer of `window` now: `kept` while it holds, else one read afresh
// that makes entries only for what changed since `kept`. Runs off the main thread.
std::shared_ptr<const AuthorizationManager::KeptAnswer>
AuthorizationManager::answerOf(const eventkit::EventStore& store, Window window,
                               const std::shared_ptr<const KeptAnswer>& kept) {
  auto answer = std::make_shared<KeptAnswer>(KeptAnswer{.key = answerKey(store, window)});
  if (kept && stillHolds(store, *kept, answer->key)) return kept;
  auto list = std::make_shared<Entries>();
  list->reserve(kept ? kept->entries->size() + 16 : 0);
  addEventEntries(store, answer->key, kept.get(), *list);
  answer->eventCount = list->size();
  addReminderEntries(store, kept.get(), *answer, *list);
  answer->entries = std::move(list);
  return answer;
}

void AuthorizationManager::fetch(Window window, FetchCompletion completion) {
  fetchShared(window, [completion = std::move(completion)](foundation::Result<SharedEntries> answer) {
    if (!answer) completion(answer.error());
    else completion(*answer.value());
  });
}

void AuthorizationManager::fetchShared(Window window, SharedFetchCompletion completion) {
  if (!isCalendarAccessGranted.get()) {
    completion(calendarAccessNotGranted());
    return;
  }
  // The store is read on a worker; the answer comes on the same two turns of the main queue as before.
  foundation::Background::runInTurn(
      [store = eventStore_, window] {
        KeptAnswers& kept = KeptAnswers::shared();
        SharedEntries answer;
        {
          KeptAnswers::OfWindow& answers = kept.of(window);
          std::lock_guard lock(answers.reading);
          answers.kept = answerOf(*store, window, answers.kept);
          answer = answers.kept->entries;
        }
        kept.releaseMonthCoveredByYear();
        return answer;
      },
      [weak = weak_from_this(), completion = std::move(completion)](SharedEntries answer) {
        MainQueue::async([weak, answer = std::move(answer), completion] {
          if (auto self = weak.lock()) self->publish(answer);
          completion(answer);
        });
      });
}

void AuthorizationManager::fetchEntriesAndUpdate(std::function<void()> completion) {
  fetchShared(Window::year, [weak = weak_from_this(), completion](foundation::Result<SharedEntries> answer) {
    MainQueue::async([weak, completion, answer = std::move(answer)] {
      if (!answer) {
        foundation::logLine(answer.error().localizedDescription());
        return;
      }
      if (auto self = weak.lock()) self->publish(answer.value());
      if (completion) completion();
    });
  });
}

bool AuthorizationManager::isReminderOverdue(const eventkit::Reminder& reminder) {
  const auto date = dueDate(reminder);
  return date && *date < foundation::Date::now() && !reminder.isCompleted;
}

QColor AuthorizationManager::getAssociatedColor(const QString& eventID) {
  if (auto cached = eventColorCache.constFind(eventID); cached != eventColorCache.constEnd()) return *cached;
  const eventkit::EventPtr event = eventStore_->eventWithIdentifier(eventID);
  if (!event || !event->calendar) return uikit::UIColor::gray();
  return *eventColorCache.insert(eventID, colorOf(event->calendar));
}

void AuthorizationManager::fetchAllCalendarsAndSelect(
    const std::function<void(foundation::Result<std::vector<eventkit::Calendar>>)>& completion) {
  if (!isCalendarAccessGranted.get()) {
    completion(calendarAccessNotGranted());
    return;
  }
  completion(eventStore_->calendarsForEntityType(EntityType::event));
}

// Writing and searching ---------------------------------------------------

std::optional<DiaryEntry> AuthorizationManager::savedItemEntry(const DiaryEntry& entry, Saving saving,
                                                               Error& error) {
  const Calendar calendar = Calendar::current();
  DiaryEntry saved{
      .date = entry.date, .text = entry.text, .eventName = entry.eventName, .eventType = entry.eventType};
  if (entry.eventType == EntryType::event) {
    // A calendar event cannot end before it starts: refused before anything is written.
    if (entry.eventEndDate && *entry.eventEndDate < entry.date) {
      error = storeError("Event ends before it starts.");
      return std::nullopt;
    }
    eventkit::EventPtr event = eventStore_->eventWithIdentifier(entry.id);
    if (!event || saving == Saving::beside) {
      const auto in = event ? event->calendar : eventStore_->defaultCalendarForNewEvents();
      event = eventkit::Event::eventWithEventStore(*eventStore_);
      event->calendar = in;
    }
    event->title = entry.eventName;
    event->notes = entry.text;
    event->startDate = entry.date;
    event->endDate = entry.eventEndDate.value_or(
        calendar.dateByAdding(Calendar::Component::minute, 15, entry.date).value_or(entry.date));
    if (auto result = eventStore_->saveEvent(event, eventkit::Span::thisEvent, true); !result) {
      error = result.error();
      return std::nullopt;
    }
    saved.id = event->eventIdentifier();
    saved.eventEndDate = event->endDate;
    saved.associatedColor = colorOf(event->calendar);
    return saved;
  }
  auto reminder =
      std::dynamic_pointer_cast<eventkit::Reminder>(eventStore_->calendarItemWithIdentifier(entry.id));
  if (!reminder || saving == Saving::beside) {
    const auto in = reminder ? reminder->calendar : eventStore_->defaultCalendarForNewReminders();
    reminder = eventkit::Reminder::reminderWithEventStore(*eventStore_);
    reminder->calendar = in;
  }
  reminder->title = entry.eventName;
  reminder->notes = entry.text;
  reminder->dueDateComponents = calendar.dateComponents(
      {Calendar::Component::year, Calendar::Component::month, Calendar::Component::day,
       Calendar::Component::hour, Calendar::Component::minute},
      entry.date);
  if (auto result = eventStore_->saveReminder(reminder, true); !result) {
    error = result.error();
    return std::nullopt;
  }
  saved.id = reminder->calendarItemIdentifier();
  saved.associatedColor = colorOf(reminder->calendar);
  return saved;
}

void AuthorizationManager::publishSaved(const DiaryEntry& saved) {
  Entries list = entries.get();
  auto found = std::find_if(list.begin(), list.end(), [&](const DiaryEntry& e) { return e.id == saved.id; });
  if (found != list.end()) {
    *found = saved;
  } else {
    list.push_back(saved);
  }
  entries = std::move(list);
}

void AuthorizationManager::saveEntry(const DiaryEntry& entry, SaveCompletion completion) {
  save(entry, Saving::named, std::move(completion));
}

void AuthorizationManager::saveEntryBeside(const DiaryEntry& entry, SaveCompletion completion) {
  save(entry, Saving::beside, std::move(completion));
}

void AuthorizationManager::save(const DiaryEntry& entry, Saving saving, SaveCompletion completion) {
  requestAccess([weak = weak_from_this(), entry, saving,
                 completion = std::move(completion)](bool granted, std::optional<Error>) {
    auto self = weak.lock();
    if (!granted || !self) {
      completion(storeError("Access not granted."));
      return;
    }
    Error error;
    const std::optional<DiaryEntry> saved = self->savedItemEntry(entry, saving, error);
    if (!saved) {
      completion(error);
      return;
    }
    MainQueue::async([weak, saved = *saved, completion] {
      if (auto self = weak.lock()) self->publishSaved(saved);
      completion(saved);
    });
  });
}

void AuthorizationManager::deleteEntry(const QString& identifier, DeleteCompletion completion) {
  requestAccess([weak = weak_from_this(), identifier,
                 completion = std::move(completion)](bool granted, std::optional<Error>) {
    auto self = weak.lock();
    if (!granted || !self) {
      MainQueue::async([completion] { completion(calendarAccessNotGranted()); });
      return;
    }
    eventkit::EventStore& store = *self->eventStore_;
    foundation::Result<void> result = Error{"EventKitError", 0, "Event not found"};
    if (const eventkit::EventPtr event = store.eventWithIdentifier(identifier)) {
      result = store.removeEvent(event, eventkit::Span::thisEvent, true);
    } else if (const auto reminder = std::dynamic_pointer_cast<eventkit::Reminder>(
                   store.calendarItemWithIdentifier(identifier))) {
      result = store.removeReminder(reminder, true);
    }
    MainQueue::async([completion, result] { completion(result); });
  });
}

void AuthorizationManager::performSearch(const QString& query, SearchCompletion completion) {
  // Decide access from the current status first, so that the first search of
  // a new store is not refused for want of an earlier check.
  isCalendarAccessGranted = eventkit::EventStore::authorizationStatusForEntityType(EntityType::event) ==
                            AuthorizationStatus::fullAccess;
  fetchEventsAndRemindersYear(
      [weak = weak_from_this(), query, completion = std::move(completion)](foundation::Result<Entries> result) {
        if (!result) {
          foundation::logLine("Failed to fetch entries: ", result.error().localizedDescription());
          completion({});
          return;
        }
        const auto self = weak.lock();
        const auto matching = self ? self->eventsHoldingText(query.toLower(), result.value()) : std::nullopt;
        searchEntries(query, result.value(), completion, matching ? &*matching : nullptr);
      });
}

namespace {

// An entry that shows its event's own title and notes, as the year fetch makes
// it: whether it holds a text is the store's answer for that event.
bool showsItsEvent(const DiaryEntry& entry) {
  const eventkit::EventPtr& event = entry.calendarEvent;
  return entry.eventType == EntryType::event && event && !event->isDetached() && entry.eventName == event->title &&
         entry.text == event->notes.value_or(QString());
}

} // namespace

std::optional<QSet<QString>> AuthorizationManager::eventsHoldingText(const QString& lowered,
                                                                     const Entries& entries) const {
  QList<QString> identifiers;
  for (const DiaryEntry& entry : entries)
    if (showsItsEvent(entry)) identifiers.push_back(entry.calendarEvent->calendarItemIdentifier());
  return eventStore_->identifiersMatchingText(lowered, identifiers);
}

void AuthorizationManager::searchEntries(const QString& query, const Entries& entries,
                                         const SearchCompletion& completion, const QSet<QString>* matchingEvents) {
  const QString lowered = query.toLower();
  foundation::logLine("Searching for: ", foundation::Private(lowered));
  Entries matches;
  for (const DiaryEntry& entry : entries) {
    // The store keeps its events' notes case-folded: entries of events it did
    // not find cannot match, and their texts are not scanned again.
    if (matchingEvents && showsItsEvent(entry) &&
        !matchingEvents->contains(entry.calendarEvent->calendarItemIdentifier()))
      continue;
    if (entry.eventName.contains(lowered, Qt::CaseInsensitive) ||
        entry.text.contains(lowered, Qt::CaseInsensitive)) {
      foundation::logLine("Match found: ", foundation::Private(entry.eventName));
      matches.push_back(entry);
    }
  }
  std::stable_sort(matches.begin(), matches.end(),
                   [](const DiaryEntry& a, const DiaryEntry& b) { return a.date > b.date; });
  completion(std::move(matches));
}

void AuthorizationManager::performDateSearch(foundation::Date date, SearchCompletion completion) {
  fetchEventsAndRemindersYear([date, completion = std::move(completion)](foundation::Result<Entries> result) {
    if (!result) {
      foundation::logLine("Failed to fetch entries for date search: ", result.error().localizedDescription());
      completion({});
      return;
    }
    const Calendar calendar = Calendar::current();
    const Calendar::Components minute{Calendar::Component::year, Calendar::Component::month,
                                      Calendar::Component::day, Calendar::Component::hour,
                                      Calendar::Component::minute};
    const foundation::DateComponents wanted = calendar.dateComponents(minute, date);
    Entries matches;
    for (const DiaryEntry& entry : result.value())
      if (calendar.dateComponents(minute, entry.date) == wanted) matches.push_back(entry);
    std::stable_sort(matches.begin(), matches.end(),
                     [](const DiaryEntry& a, const DiaryEntry& b) { return a.date < b.date; });
    completion(std::move(matches));
  });
}

void AuthorizationManager::createPhotoLogs(
    const std::map<foundation::Date, std::vector<photos::Asset>>& photosByDay,
    const std::function<void()>& completion) {
  const Calendar calendar = Calendar::current();
  for (const auto& [day, assets] : photosByDay) {
    saveEntry(DiaryEntry{.id = foundation::uuidString(),
                         .date = calendar.dateByAdding(Calendar::Component::hour, 1, day).value_or(day),
                         .text = "",
                         .eventName = QStringLiteral("Orvel - %1 Photos").arg(assets.size()),
                         .eventType = EntryType::event,
                         .associatedColor = uikit::UIColor::gray()},
              [](const foundation::Result<DiaryEntry>&) {});
  }
  completion();
}

void AuthorizationManager::reset() {
  MainQueue::async([weak = weak_from_this()] {
    if (auto self = weak.lock()) {
      self->entries = Entries();
      self->photoAssets = std::vector<photos::Asset>();
      self->isPhotoLibraryAuthorized = false;
      self->isCalendarAccessGranted = false;
      self->isRemindersAccessGranted = false;
    }
  });
  eventColorCache.clear();
  startDate = endDate = foundation::Date::now();
}
