#pragma once
// The calendar database: calendars and reminder lists, events and reminders,
// access, queries, saving and removal.
//
// On Linux the database is a vdir store, the layout vdirsyncer, khal and
// todoman share: under a root folder, one collection folder per calendar or
// reminder list (with `displayname` and `color` files) holding one .ics file
// per item (one VCALENDAR with one VEVENT or VTODO, plus the overrides of a
// recurring event). Two roots, both settings: "calendarsFolder" (default
// $XDG_DATA_HOME/orvel/calendars) for event calendars and "remindersFolder"
// (default $XDG_DATA_HOME/orvel/reminders) for reminder lists; when both name
// one folder, each collection serves for both kinds. A root that holds no
// collection gets one calendar "Calendar" (events) or one list "Reminders"
// (reminders; both in a folder that serves both), which are the defaults
// unless the settings "defaultCalendar" and "defaultReminderList" name
// another collection folder.
//
// Every store object of a process shares one in-memory index per root, kept
// fresh from folder and file modification times: a write through one store is
// seen by every other at its next query, and so is a change made by another
// program. Files that cannot be parsed are skipped with one log line. Beside
// it, a persistent index per root in $XDG_CACHE_HOME/orvel/ (mode 0600,
// "calendar-index-*.sqlite") keeps the parsed items, so a start parses only
// the files changed since the last; it is a cache of the files, rebuilt when
// it is damaged or missing.
//
// Writes are atomic (temporary file and rename). A save or removal checks that
// the file is still the version its item was read from; if another program
// changed it, the operation fails with EventStore::itemChangedElsewhere and
// nothing is overwritten. Whatever the layer does not understand in a file
// (alarms, attendees, categories, X- properties, other components) is kept.
//
// Query orders: calendars by title (case-insensitive), then identifier;
// events by start, end, then event identifier; reminders by their list's
// calendar order, then creation date (items without one first), then
// identifier.
//
// Items are named by the files that hold them (calendarItemIdentifier): by
// their UID while one file of the root holds it, by the UID with the
// collection's and the file's names while several do, so that a copied file,
// a sync duplicate or one event in two calendars are each an item of their
// own; a UID that several files hold is named in one log line, once. A UID
// alone still finds an item when several files hold it: the first of them by
// collection and file name.
//
// Recurring events: a window query expands a series into occurrences
// ("NAME/RECURRENCE-ID"); saving an occurrence with Span::thisEvent writes an
// override (a VEVENT with RECURRENCE-ID in the series' own time form),
// removing one adds an EXDATE. The series itself (looked up by its name) is
// saved or removed as a whole with either span. One series gives one window
// at most 5000 occurrences (the earliest; one log line names the file when
// more were left out).
//
// An item object remembers the file version it was read from: after any
// other write to the same file (also through this layer, for example to
// another occurrence of the same series) it must be looked up again before it
// can be saved. New items are written in UTC; existing ones keep the time
// form (TZID, UTC or floating) their file had.
//
// Every member may be called from any thread; the index is locked while it is
// used. Access answers and reminder fetches arrive on the main queue.

#include "eventkit/AuthorizationStatus.h"
#include "eventkit/Calendar.h"
#include "eventkit/EntityType.h"
#include "eventkit/Event.h"
#include "eventkit/Predicate.h"
#include "eventkit/Reminder.h"
#include "foundation/Error.h"

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace eventkit {

class EventStore {
public:
  // Errors of the store: domain "EKErrorDomain", these codes.
  enum ErrorCode {
    accessDenied = 1,
    itemChangedElsewhere = 2,
    itemNotFound = 3,
    noCalendar = 4,
    calendarNotFound = 5,
    writeFailed = 6,
    fileNotUnderstood = 7,
    invalidDates = 8,
    wrongEntityType = 9,
    unsupportedSpan = 10,
  };

  EventStore();
  ~EventStore();
  EventStore(const EventStore&) = delete;
  EventStore& operator=(const EventStore&) = delete;

  // Starts reading the roots of `kinds` that the store has access to on a
  // worker thread, if no store of the process has begun reading them yet: a
  // query that comes meanwhile waits for that read and goes on from it, so
  // the first query's answer is the same, only sooner.
  void beginReading(EntityMask kinds) const;

  // Access.
  using AccessCompletion = std::function<void(bool granted, std::optional<foundation::Error> error)>;
  static AuthorizationStatus authorizationStatusForEntityType(EntityType type);
  // Answer on the main queue, asynchronously.
  void requestFullAccessToEvents(AccessCompletion completion);
  void requestFullAccessToReminders(AccessCompletion completion);
  // Tests: the status reported for `type` from now on, and the status a
  // request turns a `notDetermined` or `writeOnly` one into (default: `status`).
  static void injectAuthorizationStatus(EntityType type, AuthorizationStatus status,
                                        std::optional<AuthorizationStatus> answerToRequest = std::nullopt);
  static void clearInjectedAuthorizationStatuses();

  // Calendars and reminder lists.
  std::vector<Calendar> calendarsForEntityType(EntityType type) const;
  std::optional<Calendar> calendarWithIdentifier(const QString& identifier) const;
  std::optional<Calendar> defaultCalendarForNewEvents() const;
  std::optional<Calendar> defaultCalendarForNewReminders() const;
  // A new calendar gets a folder with a generated name under the root of its
  // first allowed type; an existing one gets its title and colour rewritten.
  foundation::Result<void> saveCalendar(Calendar& calendar, bool commit);
  // Removes the collection folder with all its items. Only a direct child of a
  // root is ever removed.
  foundation::Result<void> removeCalendar(const Calendar& calendar, bool commit);

  // Events: those overlapping [start, end), recurring ones expanded there.
  Predicate predicateForEventsWithStartDate(foundation::Date start, foundation::Date end,
                                            std::optional<std::vector<Calendar>> calendars) const;
  std::vector<EventPtr> eventsMatchingPredicate(const Predicate& predicate) const;
  // The same answer, taking again the objects of `earlier` (events this store
  // answered before, not changed since by the caller) whose file version,
  // occurrence and calendar are unchanged: objects are made only for the
  // items that changed.
  std::vector<EventPtr> eventsMatchingPredicate(const Predicate& predicate,
                                                const std::vector<EventPtr>& earlier) const;
  // Events whose title or notes hold `text` in any case, over all time: single
  // events and series (not their occurrences), by start. The notes are kept
  // case-folded in memory, so a search reads no file.
  std::vector<EventPtr> eventsMatchingText(const QString& text,
                                           std::optional<std::vector<Calendar>> calendars) const;
  // Those of the events named by `identifiers` (calendar item identifiers)
  // whose title or notes hold `text`, matched as eventsMatchingText matches;
  // a search over items the caller already has, without making them again.
  // std::nullopt without access.
  std::optional<QSet<QString>> identifiersMatchingText(const QString& text, const QList<QString>& identifiers) const;
  // An event's name (calendarItemIdentifier) finds a single event or a
  // series, "NAME/RECURRENCE-ID" an occurrence.
  EventPtr eventWithIdentifier(const QString& identifier) const;
  // An event or a reminder; check with std::dynamic_pointer_cast.
  CalendarItemPtr calendarItemWithIdentifier(const QString& identifier) const;
  foundation::Result<void> saveEvent(const EventPtr& event, Span span, bool commit = true);
  foundation::Result<void> removeEvent(const EventPtr& event, Span span, bool commit = true);

  // Reminders, answered on the main queue; std::nullopt without access.
  Predicate predicateForRemindersInCalendars(std::optional<std::vector<Calendar>> calendars) const;
  Predicate
  predicateForIncompleteRemindersWithDueDateStarting(std::optional<foundation::Date> start,
                                                     std::optional<foundation::Date> end,
                                                     std::optional<std::vector<Calendar>> calendars) const;
  Predicate predicateForCompletedRemindersWithCompletionDateStarting(
      std::optional<foundation::Date> start, std::optional<foundation::Date> end,
      std::optional<std::vector<Calendar>> calendars) const;
  using FetchIdentifier = quint64;
  using RemindersCompletion = std::function<void(std::optional<std::vector<ReminderPtr>> reminders)>;
  FetchIdentifier fetchRemindersMatchingPredicate(const Predicate& predicate, RemindersCompletion completion);
  // The same answer at once, on the calling thread.
  std::optional<std::vector<ReminderPtr>> remindersMatchingPredicate(const Predicate& predicate) const;
  void cancelFetchRequest(FetchIdentifier identifier);
  foundation::Result<void> saveReminder(const ReminderPtr& reminder, bool commit);
  foundation::Result<void> removeReminder(const ReminderPtr& reminder, bool commit);

  // A count that grows with every change the store sees to the calendars of
  // `type` or to their items: a write through any store of the process, or
  // another program's change, found as a query finds it. An answer taken at
  // one count still holds while the count is the same. With `calendars`, only
  // changes to those calendars and to the set of calendars count. 0 without
  // access.
  quint64 changeCount(EntityType type, const std::optional<std::vector<Calendar>>& calendars = std::nullopt) const;

  // Writes made with commit false wait here, in order; `commit` runs them,
  // stops at the first failure and drops the rest; `reset` drops them all.
  foundation::Result<void> commit();
  void reset();

  // What the layer did since the process started: files read and parsed by
  // refreshes, and series expanded for a window (not answered from a kept
  // expansion).
  struct Statistics {
    quint64 filesParsed = 0;
    quint64 seriesExpansions = 0;
  };
  static Statistics statistics();

  QString calendarsFolder() const;
  QString remindersFolder() const;

  struct Impl;

private:
  friend struct Calendar;
  std::shared_ptr<Impl> impl_;
};

} // namespace eventkit
