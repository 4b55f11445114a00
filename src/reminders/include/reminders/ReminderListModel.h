#pragma once
// The reminder lists of the calendar database and the incomplete reminders
// of each, as the reminders board and a project's task list show them. Each
// view keeps one model while its node lives, with an event store of its own;
// the task list creates lists and tasks in the journal store's shared event
// store. Everything runs on the main thread; the store answers there.

#include "reminders/ReminderFetch.h"

#include "store/AuthorizationManager.h"

#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "eventkit/Reminder.h"
#include "foundation/MainQueue.h"
#include "ui/Binding.h"
#include "ui/ObservableObject.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>


// The reminder lists in store order. Equal when every list has the same
// identifier, title and colour, so a renamed list redraws its views.
struct ReminderLists {
  std::vector<eventkit::Calendar> calendars;
  bool operator==(const ReminderLists& other) const;
  bool contains(const QString& calendarIdentifier) const;
};

// Whether two arrays hold the same reminders in the same order, each as
// complete as before and with the title and due date a row shows (notes are
// not compared), so a change made elsewhere shows at the next refresh.
bool sameReminders(const std::vector<eventkit::ReminderPtr>& a, const std::vector<eventkit::ReminderPtr>& b);
// The merge of the board and the task list, by that rule.
RemindersByList mergedReminders(const RemindersByList& current, const RemindersByList& fetched);

// The reminder list `calendarIdentifier` as the store lists it now (a query,
// so a list removed by another program since the last one is not found).
std::optional<eventkit::Calendar> currentReminderList(const eventkit::EventStore& store,
                                                      const QString& calendarIdentifier);

class ReminderListModel : public ui::ObservableObject, public std::enable_shared_from_this<ReminderListModel> {
public:
  // The board reads at once; a task list asks for access a second after a
  // fetch starts, and each of its ticks runs the journal store's access checks.
  enum class Kind { board, taskList };

  explicit ReminderListModel(Kind kind,
                             std::shared_ptr<AuthorizationManager> authorizationManager = AuthorizationManager::shared());

  Kind kind() const { return kind_; }
  // The journal store whose event store takes new lists and tasks and whose
  // access checks a task list's ticks run: the one the view was given.
  void useAuthorizationManager(std::shared_ptr<AuthorizationManager> authorizationManager) {
    if (authorizationManager) authorizationManager_ = std::move(authorizationManager);
  }
  const std::shared_ptr<eventkit::EventStore>& eventStore() const { return eventStore_; }

  ui::Published<ReminderLists> reminderLists;
  ui::Published<std::set<QString>> selectedListIDs;
  ui::Published<RemindersByList> reminders;
  // A busy flag per list, set by a task list's "Add" until the add ends.
  ui::Published<std::map<QString, bool>> isLoadingAgain;
  // Whether a list fetch has answered since the model was made.
  ui::Published<bool> hasFetchedLists{false};
  // The log line of the last failed write the user started, shown in an
  // alert until cleared; empty while there is none.
  ui::Published<QString> failure;

  // Asks for reminder access, then reloads the lists, selects all of them
  // and fetches their incomplete reminders.
  void fetchReminderLists();
  void fetchRemindersForSelectedLists();
  // The 5-second refresh; starting it stops a running one. Stopping fetches
  // the lists once more.
  void startTimer();
  void stopTimer();
  bool isTimerRunning() const { return timer_ != nullptr; }

  // Board: removes the list with all its reminders.
  void deleteList(const eventkit::Calendar& list);
  // Task list: a new list titled `name` with a first task "Enter title", in
  // the shared store.
  void createReminderList(const QString& name);
  // Task list: a task "Enter title" in `list`, saved in the shared store on a
  // worker thread; the list is busy until the first refresh after the save.
  void addNewReminder(const eventkit::Calendar& list);

  // Writes the line to the log and shows it in the alert.
  void reportFailure(const QString& line);

  // The incomplete reminders held for the list; none while it holds none.
  const std::vector<eventkit::ReminderPtr>& remindersIn(const QString& calendarIdentifier) const;
  // The list's busy flag as a binding for its rows; it keeps the model alive.
  ui::Binding<bool> busyFlag(const QString& calendarIdentifier);

private:
  void answerLists(std::optional<std::vector<eventkit::Calendar>> lists);
  void merge(const RemindersByList& fetched, const std::set<QString>& addedBefore);
  void setBusy(const QString& calendarIdentifier, bool busy);

  Kind kind_;
  std::shared_ptr<AuthorizationManager> authorizationManager_;
  std::shared_ptr<eventkit::EventStore> eventStore_ = std::make_shared<eventkit::EventStore>();
  std::unique_ptr<foundation::RepeatingTimer> timer_;
  // Lists whose added task was saved: their busy flag ends with the next round.
  std::set<QString> addedSinceLastRound_;
  // The store's change count of each list when its reminders were last fetched.
  std::map<QString, quint64> fetchedAt_;
  quint64 listsFetchedAt_ = 0; // the change count of all lists at the last round
};
