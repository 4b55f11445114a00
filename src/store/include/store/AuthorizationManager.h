#pragma once
// The journal store: reads and writes journal entries as events and reminders
// of the calendar database, and tracks access to calendars, reminder lists and
// the photo library.
//
// Each instance owns its own event store and published state. Instances are
// held by shared_ptr (pending answers hold them weakly). The fetches and the
// calendar listing test the instance's own `isCalendarAccessGranted`, so a
// screen runs an access check before its first fetch. Everything runs on the
// main thread, but a fetch reads the calendar store on a worker thread;
// published state changes only on the main thread.

#include "store/DiaryEntry.h"

#include "eventkit/EventStore.h"
#include "foundation/Error.h"
#include "photos/Asset.h"
#include "ui/ObservableObject.h"

#include <QHash>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class AuthorizationManager : public ui::ObservableObject,
                             public std::enable_shared_from_this<AuthorizationManager> {
public:
  using Entries = std::vector<DiaryEntry>;
  using FetchCompletion = std::function<void(foundation::Result<Entries>)>;
  using SharedEntries = std::shared_ptr<const Entries>;
  using SharedFetchCompletion = std::function<void(foundation::Result<SharedEntries>)>;
  using SaveCompletion = std::function<void(foundation::Result<DiaryEntry>)>;
  using DeleteCompletion = std::function<void(foundation::Result<void>)>;
  using SearchCompletion = std::function<void(Entries)>;
  using AccessCompletion = std::function<void(bool granted, std::optional<foundation::Error> error)>;

  static const std::shared_ptr<AuthorizationManager>& shared(); // one per home (foundation/SharedPerHome.h)
  // Every flag starts false until an access check publishes. Where access is
  // granted already, the calendar store begins reading on a worker thread.
  AuthorizationManager();

  eventkit::EventStore& eventStore() { return *eventStore_; }

  // The last successful fetch (events, then reminders), with saves merged in.
  ui::Published<Entries> entries;
  ui::Published<bool> isPhotoLibraryAuthorized{false}; // authorised or limited
  ui::Published<bool> isCalendarAccessGranted{false};  // full access to events
  ui::Published<bool> isRemindersAccessGranted{false}; // full access to reminders
  ui::Published<std::vector<photos::Asset>> photoAssets;
  foundation::Date startDate;
  foundation::Date endDate;

  // Access. Status checks publish on the main queue and ask only when the
  // status is undetermined.
  void checkAndRequestAccess();
  void checkPhotoLibraryAuthorizationStatus();
  // Publishes true, asks, or (when denied) opens the settings page.
  void requestPhotoLibraryAuthorization();
  void checkCalendarAuthorizationStatus();
  void checkRemindersAuthorizationStatus();
  void requestCalendarAuthorization();
  void requestRemindersAccess();
  // Answers at once when access is already known, else after asking.
  void requestAccess(AccessCompletion completion);
  // Answers on the main queue whether the photo library may be used.
  void verifyPhotoLibraryAuthorization(std::function<void(bool)> completion);

  // Fetching: events of the window around now, then every dated reminder of
  // a coloured list. Success is answered on the main queue after `entries`.
  // While the calendar store sees no change and no entry enters or leaves the
  // window as it moves on, a fetch answers with the last answer of its
  // window, which every journal store of the process shares (and `entries`
  // stays as it is); after a change, entries are made again only for the
  // items that changed. The fetches of one window read the store in turn.
  void fetchEventsAndRemindersMonth(FetchCompletion completion);
  void fetchEventsAndRemindersYear(FetchCompletion completion);
  // The same, answered with the entries shared, not copied.
  void fetchSharedEventsAndRemindersMonth(SharedFetchCompletion completion);
  void fetchSharedEventsAndRemindersYear(SharedFetchCompletion completion);
  // The year fetch; failures become one log line and no call.
  void fetchEntriesAndUpdate(std::function<void()> completion = {});
  static bool isReminderOverdue(const eventkit::Reminder& reminder);
  // The colour of the event's calendar (cached), gray for unknown events.
  QColor getAssociatedColor(const QString& eventID);
  void fetchAllCalendarsAndSelect(
      const std::function<void(foundation::Result<std::vector<eventkit::Calendar>>)>& completion);

  // Writing and searching.
  void saveEntry(const DiaryEntry& entry, SaveCompletion completion);
  // Saves `entry` as a new item beside the one its identifier names: in the
  // same calendar or reminder list (the default one when that item is gone),
  // which is left as it is.
  void saveEntryBeside(const DiaryEntry& entry, SaveCompletion completion);
  // Removes the event or reminder with this identifier.
  void deleteEntry(const QString& identifier, DeleteCompletion completion);
  // The year window's entries whose title or text holds the query, in any
  // case, newest first; the empty list when the fetch fails.
  void performSearch(const QString& query, SearchCompletion completion);
  // `matchingEvents`, when given, names the events among the entries' that the
  // calendar store found holding the lower-cased query.
  static void searchEntries(const QString& query, const Entries& entries, const SearchCompletion& completion,
                            const QSet<QString>* matchingEvents = nullptr);
  // The year window's entries in the same minute as `date`, oldest first.
  void performDateSearch(foundation::Date date, SearchCompletion completion);
  // One event per day, an hour after the day's date, named after its photo count.
  void createPhotoLogs(const std::map<foundation::Date, std::vector<photos::Asset>>& photosByDay,
                       const std::function<void()>& completion);
  void reset();

private:
  enum class Window { month, year };
  struct AnswerKey;
  struct KeptAnswer;
  struct KeptAnswers;
  // The fetched events that hold the lower-cased query; std::nullopt when the
  // calendar store cannot say (its access was withdrawn since the fetch).
  std::optional<QSet<QString>> eventsHoldingText(const QString& lowered, const Entries& entries) const;
  void fetch(Window window, FetchCompletion completion);
  void fetchShared(Window window, SharedFetchCompletion completion);
  // The reading of an answer, on a worker thread.
  static AnswerKey answerKey(const eventkit::EventStore& store, Window window);
  static bool sameStoreState(const AnswerKey& a, const AnswerKey& b);
  static bool stillHolds(const eventkit::EventStore& store, const KeptAnswer& kept, const AnswerKey& now);
  static void addEventEntries(const eventkit::EventStore& store, const AnswerKey& key, const KeptAnswer* kept,
                              Entries& result);
  static void addReminderEntries(const eventkit::EventStore& store, const KeptAnswer* kept,
                                 KeptAnswer& answer, Entries& result);
  static std::shared_ptr<const KeptAnswer> answerOf(const eventkit::EventStore& store, Window window,
                                                    const std::shared_ptr<const KeptAnswer>& kept);
  void publish(const SharedEntries& answer);
  enum class Saving { named, beside };
  void save(const DiaryEntry& entry, Saving saving, SaveCompletion completion);
  std::optional<DiaryEntry> savedItemEntry(const DiaryEntry& entry, Saving saving, foundation::Error& error);
  void publishSaved(const DiaryEntry& saved);
  void requestPhotoAccessAndPublish();

  // Shared with the fetches still reading it on a worker thread.
  std::shared_ptr<eventkit::EventStore> eventStore_ = std::make_shared<eventkit::EventStore>();
  QHash<QString, QColor> eventColorCache;
};
