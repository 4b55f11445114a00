#pragma once
// The Today sidebar: the cards of one day with steps between days, a jump
// back to today, the add buttons, the calendar chooser and the entry search
// with its results sheet. Mac and tablet share the wide layout; the phone
// has its own.
//
// Its list of entries is refilled from the shared journal store by one chain
// (all calendars, then the year window), started in the turn after the day
// list comes on screen (once the access checks have published), 0.1 s later,
// on each tick of the refresh timer (every 30 s, or 60 s on the phone), after
// a change of the calendar selection and after a new entry is selected.
// Access checks, searches and the logged window fetches run on a journal
// store the sidebar makes for itself with each new value.

#include "lists/CalendarChooserView.h"
#include "lists/DayDisclosureGroupToday.h"

#include "appstate/AppStateSidebars.h"
#include "appstate/PickerSelection.h"
#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "foundation/Date.h"
#include "foundation/MainQueue.h"
#include "media/PhotoCheckerViewModel.h"
#include "media/SharedViewModel.h"
#include "store/AppState.h"
#include "store/AuthorizationManager.h"
#include "store/DateGroups.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct SidebarToday {
  enum class DisplayMode { currentMonthAndWeek, displayAll };
  enum class SortOrder { ascending, descending };

  // --- given by the creator, in the initialiser's order ---------------------
  ui::Binding<bool> isNoteIcon;
  ui::Binding<bool> isSheetLoading;
  ui::Binding<int> selectedTab;
  ui::Binding<int> screenNumber;
  ui::Binding<bool> done;
  std::function<void()> newEntryAction; // kept for the creator; nothing calls it
  ui::Binding<bool> showCategoryRow;
  ui::Binding<bool> showCategoryRowSide;
  ui::Binding<bool> isAiOn;
  ui::Binding<std::vector<eventkit::Calendar>> selectedCalendars;
  ui::Binding<bool> showingCalendarChooser;
  std::shared_ptr<SharedViewModel> sharedViewModel;
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  // The list until the first refresh lands (shared with the creator's state,
  // not copied); the sidebar's own from then on.
  ui::State<std::vector<DiaryEntry>> entries;
  ui::Binding<bool> showMiddleColumn;
  ui::Binding<bool> showLeftColumn;
  std::shared_ptr<PhotoCheckerViewModel> photoChecker;
  std::function<void()> toggleMiddleColumn;
  std::shared_ptr<eventkit::EventStore> eventStore;
  ui::Binding<bool> isReminderOn;
  ui::Binding<bool> isPhotoOn;
  ui::Binding<bool> isFolderOn;
  ui::Binding<bool> isCalendarOn;
  ui::Binding<bool> isTextOn;
  ui::Binding<bool> showReminder;
  ui::Binding<bool> showingSearchResults;
  ui::Binding<bool> showSearchPopover;
  ui::Binding<PickerSelection> pickerSelection;
  ui::Binding<QString> searchText;

  // --- shared objects -------------------------------------------------------
  ui::EnvironmentObject<AppStateSidebars> appStateSearch{};
  // A store of the sidebar's own, new with every value; it asks nothing when made.
  ui::ObservedObject<AuthorizationManager> authManager{std::make_shared<AuthorizationManager>()};
  ui::ObservedObject<AppState> appState{AppState::shared()}; // observed only: a change redraws
  ui::Environment<&ui::EnvironmentValues::idiom> idiom{};

  // --- the sidebar's state --------------------------------------------------
  ui::State<foundation::Date> displayedDate{foundation::Date::now()};
  ui::State<bool> showCalendar{false};
  ui::State<bool> showAddButtons{false};
  ui::State<std::optional<DiaryEntry>> previousSelectedEntry{};
  ui::State<std::shared_ptr<foundation::RepeatingTimer>> timer{};
  ui::State<std::optional<DisplayMode>> previousDisplayMode{};
  ui::State<std::optional<SortOrder>> previousSortOrder{};
  ui::State<std::map<QString, bool>> dayExpansionStates{};
  ui::State<DisplayMode> displayMode{DisplayMode::currentMonthAndWeek};
  ui::State<SortOrder> sortOrder{SortOrder::ascending};
  ui::State<bool> isRefreshing{false};
  ui::State<std::vector<DiaryEntry>> searchResults{};
  // The number of the latest search: only its answer is taken. Closing the
  // sheet, choosing a result or starting a new search retires it.
  ui::State<quint64> searchNumber{0};
  // How `entries` is ordered by date, learnt when it is stored (or, for the
  // creator's list, at the first read), so the day is found by two binary
  // searches.
  struct EntriesOrder {
    enum class Kind { unknown, ascending, descending, unsorted } kind = Kind::unknown;
  };
  ui::State<std::shared_ptr<EntriesOrder>> entriesOrder{std::make_shared<EntriesOrder>()};
  // The journal store's answer `entries` was last sorted from.
  ui::State<AuthorizationManager::SharedEntries> sortedAnswer{};

  ui::Element body() const;

  // --- the day --------------------------------------------------------------
  // The entries on the calendar day of `displayedDate`, in the order of `entries`.
  DayGroup todaysDayGroup() const;
  QString dayOfWeek() const; // "E"
  QString dayNumber() const; // "d"
  QString month() const;     // "MMM"
  void previousDay() const { stepDays(-1); }
  void nextDay() const { stepDays(1); }
  bool isShowingToday() const;

  // --- loading and refreshing -----------------------------------------------
  void fetchAllCalendarsAndSelectThem() const;
  void fetchEntriesAndUpdate() const;
  void startupStep() const;
  void onDayListAppear() const;
  void onPhoneDayListAppear() const;
  void onDayListDisappear() const;
  void selectedEntryChanged(const std::optional<DiaryEntry>& entry) const;
  void displayModeChanged(DisplayMode mode) const;
  void sortOrderChanged(SortOrder order) const;

  // --- search ---------------------------------------------------------------
  void submitSearch() const;
  void performSearch() const;
  void resetSearch() const;
  void resultChosen() const;
  void startNewSearch() const;
  enum class SheetState { loading, empty, newSearch, results };
  SheetState sheetState() const;

  // --- adding ---------------------------------------------------------------
  enum class AddKind { newOrvel, reminder, event };
  void add(AddKind kind) const;

  // --- views ----------------------------------------------------------------
  ui::Element wideLayout() const;
  ui::Element iPhoneView() const;
  ui::Element searchPopoverView() const;
  ui::Element searchResultsSheet() const;
  // The results sheet's presentation: closing it in any way resets the search.
  ui::Binding<bool> searchSheetPresented() const;
  ui::Element dayList() const;
  ui::Element addButton() const;
  ui::Element calendarRow() const;
  ui::Element calendarChooserSheet(ui::Element header) const;
  ui::Element datePopover() const;
  ui::Element DateView(const QString& dayOfWeek, const QString& dayNumber, const QString& month) const;
  ui::Element DateViewPhone(const QString& dayOfWeek, const QString& dayNumber, const QString& month) const;

private:
  bool isPhone() const { return idiom.get() == ui::Idiom::phone; }
  void stepDays(int days) const;
  // Drops the answer of a search still under way.
  void retireSearch() const;
  void fetchYearAndUpdate() const;
  // Runs `asks` once the access checks queued so far have published.
  static void afterAccessChecks(std::function<void()> asks);
  void storeEntries(std::vector<DiaryEntry> list) const;
  std::vector<DiaryEntry> sortedByDate(const std::vector<DiaryEntry>& list) const;
  void logFetch(const foundation::Result<AuthorizationManager::SharedEntries>& result) const;
};
