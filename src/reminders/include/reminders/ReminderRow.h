#pragma once
// What the board's reminder row and a task list's row share: their screen
// state, every operation by which a row reads or writes the calendar
// database, and the pieces of their layout. A row view keeps a
// ReminderRowState member and makes a ReminderRow from it at each
// evaluation; copies of a ReminderRow (in closures and queued blocks) write
// the same state.
//
// A row writes only on a choice: a preset, a time, a date picked on the
// custom page, "Clear Date", the completion circle, the title's "Done".
// Showing the row or its date panel writes nothing, and a choice that leaves
// the due date as stored writes nothing either. A title typed and not
// committed is saved at a switch of entries, the window's close and the
// quit; a click elsewhere saves nothing.
//
// A reminder changed by another program shows its new title and due date
// at the next refresh; a title being typed stays as typed.

#include "reminders/DatePreset.h"
#include "reminders/ReminderListModel.h"

#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "eventkit/Reminder.h"
#include "foundation/Date.h"
#include "appstate/EntrySwitch.h"
#include "store/AuthorizationManager.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>

struct ReminderRowState {
  ui::State<bool> hadInitialDueDate{false};
  ui::FocusState<bool> isTextFieldFocused{false};
  ui::State<QString> editedTitleTextField{};
  // The title the field last took from the reminder or committed to it: the
  // field holds typing while it differs.
  ui::State<QString> savedTitle{};
  // Saves typing not committed at the ways out (EntrySwitch) while the row shows.
  ui::StateObject<EntrySwitch::Keeper> titleKeeper{};
  ui::State<bool> showDatePicker{false};
  ui::State<std::optional<foundation::Date>> editedDueDate{};
  ui::State<std::optional<foundation::Date>> dueDate{};
  ui::State<DatePreset> selectedDatePreset{DatePreset::today};
  ui::State<bool> showCustomDatePicker{false};
  // The log line of the row's last failed write, shown in an alert.
  ui::State<QString> failure{};
};

class ReminderRow {
public:
  // What the board's row and a task list's row do differently; each item
  // view fills one, once.
  struct Variant {
    // The date panel: a sheet, or a popover on the title line.
    enum class Panel { sheet, popover } panel;
    QString customPageTitle;
    // The preset page picks "Today" for a missing or past edited date as it shows.
    bool prefillsToday;
    // The time buttons' style; none sets none of its own.
    std::optional<ui::ButtonStyle> timeButtonStyle;
    // The title commit clears the focus at once, or in its queued block and
    // then has the parent fetch its lists.
    enum class Commit { clearsFocusAtOnce, clearsFocusThenFetchesLists } commit;
    // A saved date: after checking that the reminder's list is the store's,
    // "Reminder updated successfully."; or, unchecked, the parent's
    // reminders refreshed and "Reminder saved successfully.".
    enum class DateSave { checksOwnership, refreshesParent } dateSave;
    // "Done" of the custom page also ends the title's editing.
    bool customDoneClearsFocus;
    // The completion circle's stack and the circle's leading padding.
    ui::VerticalAlignment circleAlignment;
    double circleLeadingPadding;
    // The focus bar's "calendar" symbol, alone in a stack of its own or not.
    ui::Color calendarColor;
    bool calendarInOwnStack;
    // The title editor's leading padding, and the stacks around it, which
    // carry its appearance action.
    double titleEditorLeadingPadding;
    std::function<ui::Element(ui::Element editor, std::function<void()> appear)> titleEditorFrame;
  };
  struct Given {
    const Variant& variant;
    std::shared_ptr<eventkit::EventStore> eventStore;
    eventkit::ReminderPtr reminder;
    ui::Binding<RemindersByList> reminders;
    eventkit::Calendar list;
    ui::Binding<bool> isLoadingAgain;
    std::function<void()> fetchReminderLists;
    std::shared_ptr<AuthorizationManager> authorizationManager;
  };
  ReminderRow(Given given, ReminderRowState state) : given_(std::move(given)), state_(std::move(state)) {}

  // The due date the reminder's components name; none without a day.
  static std::optional<foundation::Date> dueDateOf(const eventkit::Reminder& reminder);
  // The components a due date is stored as: year to minute, no seconds.
  static foundation::DateComponents dueDateComponents(foundation::Date date);
  // The components of a due date without a time of day: year, month, day.
  static foundation::DateComponents dayComponents(foundation::Date date);

  // Appearance: clears the list's busy flag and seeds the due-date state
  // from the reminder.
  void appear() const;
  void disappear() const;
  // The reminder's due date and title as a refresh read them anew, changed
  // by another program or by the row's own save.
  void followStoredDueDate(const std::optional<foundation::DateComponents>& components) const;
  void followStoredTitle(const QString& title) const;
  // The typed title, unless it is what the reminder holds; answers that it kept it.
  void keepTypedTitle(EntrySwitch::Answer answer) const;
  // The title editor's appearance: the reminder's title into the field, and
  // the focus at once for a placeholder title.
  void appearTitleEditor() const;
  void tapTitle() const;
  void commitTitle() const;
  void completeOnTap() const;

  // State only: the preset and the edited date it gives.
  void selectPresetDate(DatePreset preset) const;
  // State only: the edited date at `time`; nothing for a text that is no time.
  void selectSuggestedTime(const QString& time) const;
  // After a time choice: the journal store's access checks for a reminder
  // that had no due date, and the panel closes.
  void finalizeSelection() const;
  // The board's preset page: "Today" for a missing or past edited date,
  // without saving.
  void prefillToday() const;

  // The choices.
  void choosePreset(DatePreset preset) const;
  void chooseTime(const QString& time) const;
  void pickCustomDate(foundation::Date date) const;
  void saveDate() const;
  void clearDate() const;

  // Layout pieces.
  ui::Element dueDateLine() const;
  ui::Element completionCircle() const;
  ui::Element titleEditor() const;
  ui::Element focusBar() const;
  ui::Element datePanel() const;
  // The title line with the date panel attached as the variant presents it.
  ui::Element presentingDatePanel(ui::Element titleLine) const;
  ui::Element background() const;
  ui::Element withBehaviour(ui::Element row) const;

private:
  eventkit::ReminderPtr liveReminder() const;
  void report(const QString& line) const;
  // A day preset keeps a due date that has no time of day without one, as
  // other programs read a time of 00:00 as overdue all day.
  enum class DueForm { withTime, keepsDateOnly };
  // Writes the chosen due date (none: removes it) unless it is the stored one.
  void writeDueDate(std::optional<foundation::Date> date, DueForm form = DueForm::withTime) const;
  bool belongsToStore(const eventkit::Reminder& reminder) const;
  void saveReminder(const eventkit::ReminderPtr& reminder) const;
  void fetchAndRefreshReminders() const;
  ui::Element presetPage() const;
  ui::Element customPage() const;

  Given given_;
  ReminderRowState state_;
};
