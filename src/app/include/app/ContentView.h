#pragma once
// The main screen: the left column (a "Calendar" title bar over the Today
// sidebar), the middle column (the Home, Journals and Projects pages) and the
// right column (the right sidebar). The side columns show while their
// bindings are true. The screen owns the entry open in the Home tab's editor
// and the editor's texts, and refreshes access, calendars and entries.

#include "appstate/AppStateSidebars.h"

#include "appstate/PickerSelection.h"

#include "assistant/InteractiveSessionData.h"
#include "editor/DetailView.h"
#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "foundation/Date.h"
#include "media/AppStatePhoto.h"
#include "media/MusicViewModel.h"
#include "media/PhotoCheckerViewModel.h"
#include "media/PhotoLibraryObserver.h"
#include "media/SharedViewModel.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <optional>
#include <vector>

struct ContentView {
  ContentView(ui::Binding<bool> showLeftColumn, ui::Binding<bool> showRightColumn,
              ui::Binding<bool> showBottomRowSum, foundation::Date startDate, foundation::Date endDate,
              ui::Binding<int> selectedTab, ui::Binding<int> screenNumber)
      : showLeftColumn(std::move(showLeftColumn)), showRightColumn(std::move(showRightColumn)),
        showBottomRowSum(std::move(showBottomRowSum)), startDate(startDate), endDate(endDate),
        selectedTab(std::move(selectedTab)), screenNumber(std::move(screenNumber)) {
    // `entries` is still empty here, so the first entry is gray.
    const DiaryEntry fresh = createNewEntry();
    selectedEntry = ui::State<DiaryEntry>(fresh);
    entries = ui::State<std::vector<DiaryEntry>>(std::vector<DiaryEntry>{fresh});
  }

  enum class SortOrder { ascending, descending };

  // The editor mounted in the Home tab, once it has appeared: the left
  // column's new-entry action runs its reset.
  struct MountedEditor {
    std::optional<DetailView> editor;
  };

  ui::Binding<bool> showLeftColumn;
  ui::Binding<bool> showRightColumn;
  ui::Binding<bool> showBottomRowSum;
  foundation::Date startDate;
  foundation::Date endDate;
  ui::Binding<int> selectedTab;
  ui::Binding<int> screenNumber;

  ui::EnvironmentObject<AppStateSidebars> appStateSearch;
  // The device idiom: phone, tablet (pad) or the Mac.
  ui::Environment<&ui::EnvironmentValues::idiom> idiom;

  // Shared models handed to the children.
  ui::StateObject<AppStatePhoto> appState;
  // Made anew with every construction of the screen value, like `eventStore`.
  ui::ObservedObject<PhotoLibraryObserver> photoLibraryObserver{std::make_shared<PhotoLibraryObserver>()};
  ui::ObservedObject<AuthorizationManager> authManager{AuthorizationManager::shared()};
  ui::ObservedObject<AuthorizationManager> authorizationManager{AuthorizationManager::shared()};
  ui::StateObject<PhotoCheckerViewModel> photoCheckerForDetailView;
  // For the Today sidebar, the journal browser and the project manager, over
  // a journal store of its own.
  ui::StateObject<PhotoCheckerViewModel> photoChecker{
      [] { return std::make_shared<PhotoCheckerViewModel>(std::make_shared<AuthorizationManager>()); }};
  ui::StateObject<SharedViewModel> sharedViewModel;
  ui::StateObject<MusicViewModel> musicViewModel;
  ui::StateObject<InteractiveSessionData> sessionData;
  std::shared_ptr<eventkit::EventStore> eventStore = std::make_shared<eventkit::EventStore>();
  ui::StateObject<MountedEditor> mountedEditor;

  // Columns and tabs.
  ui::State<bool> showMiddleColumn{true};
  ui::State<int> previousTab{0};
  ui::State<int> previousSelectedTab{0};
  ui::State<bool> showTopics{true};
  ui::State<bool> showStatsRow{false};
  ui::State<bool> isProjectSelected{false};

  // The entry being edited and the editor's texts and flags.
  ui::State<DiaryEntry> selectedEntry{};
  ui::State<std::vector<DiaryEntry>> entries{};
  // The journal store's answer `entries` was last sorted from, and its order.
  struct SortedAnswer {
    AuthorizationManager::SharedEntries answer;
    bool newestFirst = true;
    bool operator==(const SortedAnswer&) const = default;
  };
  ui::State<SortedAnswer> sortedAnswer{};
  ui::State<QString> editingText{QString()};
  ui::State<QString> extractedReferences{QString()};
  ui::State<QString> extractedText{QString()};
  ui::State<QString> text{QString()};
  ui::State<bool> showPhotoCol{false};
  ui::State<bool> isProjectListOn{false};
  ui::State<bool> newPhotoOrvel{false};
  ui::State<bool> showOrvel{true};
  ui::State<bool> done{false};
  ui::State<bool> showCategoryRow{false};
  ui::State<bool> showCategoryRowSide{false};
  ui::State<QString> newQuestion{QString()};
  ui::State<bool> isSignedIn{false};
  ui::State<bool> showSignInPopover{false};
  ui::State<bool> isWake{false};
  ui::State<bool> isAiOn{false};
  ui::State<bool> aiHelp{false}; // the Wake AI alert is shown
  ui::State<bool> AiUsed{false};

  // The Today sidebar and its lists.
  ui::State<PickerSelection> pickerSelection{PickerSelection::todayView};
  ui::State<std::vector<eventkit::Calendar>> selectedCalendars{};
  ui::State<bool> showingCalendarChooser{false};
  ui::State<bool> isNoteIcon{false};
  ui::State<bool> isReminderOn{true};
  ui::State<bool> isPhotoOn{true};
  ui::State<bool> isFolderOn{true};
  ui::State<bool> isCalendarOn{true};
  ui::State<bool> isTextOn{true};
  ui::State<bool> showReminder{false};
  ui::State<SortOrder> sortOrder{SortOrder::descending};

  // The Home tab.
  ui::State<bool> showPhotoRow{false};
  ui::State<bool> showMusicRow{false};
  ui::State<bool> showBottomRow{true};
  ui::State<bool> refreshList{false};
  ui::State<bool> showLearnMoreAlert{false};
  ui::State<bool> musicHelp{false};
  ui::State<bool> reminderHelp{false};
  ui::State<bool> photosHelp{false};
  ui::State<bool> showProvideFeedback{false};
  ui::State<bool> showHelpRow{false};
  ui::State<bool> showAskHuman{false};
  ui::State<bool> showOrvelUpdates{false};
  ui::State<QString> userEmail{QString()};
  ui::State<QString> suggestionMail{QString()};
  ui::State<bool> isShowingMailView{false};

  // The right column.
  ui::State<bool> isDisclosureGroupSetExpanded{false};
  ui::State<bool> isExpandedWoken{true};

  ui::Element body() const;

  // A new, unsaved entry titled after the stored user name, coloured like
  // the calendar of the first listed entry.
  DiaryEntry createNewEntry() const;
  // The editors' save callback: on a phone with the left column shown, the
  // middle column gives way.
  void onSaveAction() const;
  // Access, then calendars and entries, asked for on the main queue.
  void refreshHome() const;
  // The access check, then the calendars one turn later, once it has published.
  void checkAccessThenFetchCalendars() const;
  void fetchAllCalendarsAndSelectThem() const;
  void fetchEntriesAndUpdate() const;
  // `selectedEntry` for children that take an optional entry: writing the
  // empty value keeps the entry.
  ui::Binding<std::optional<DiaryEntry>> optionalSelectedEntry() const;
  // The Today sidebar's new entry: the Home tab's editor resets its paths and
  // empties the screen's texts; `selectedEntry` stays.
  void newEntryReset() const;
  // The strips' way to add a line to the entry open in the Home tab's editor.
  AddToEntry addToEditorsEntry() const;
  // The Home tab's entry editor.
  DetailView HomeMiddleDetail() const;
  // The Home tab: the top strip, the Photos row, the journal and Reminders
  // rows, the permissions panel while an access is missing, the help strip.
  ui::Element HomeMiddle() const;
  // The Projects page and the Journals card's content.
  ui::Element Projects() const;
  ui::Element Topics() const;

private:
  bool isPhone() const { return idiom.get() == ui::Idiom::phone; }
  bool isPad() const { return idiom.get() == ui::Idiom::pad; }
  ui::Element leftcolumn() const;
  ui::Element middlecolumn() const;
  ui::Element rightcolumn() const;
  // The middle column's tab watcher: on the Mac a refresh, then the tab is
  // recorded and access asked for.
  void onTabChange(int tab) const;
  ui::Element journalsPage() const;
  ui::Element musicRow() const;
  // Shown while a song plays: its title and a stop button.
  ui::Element nowPlayingChip() const;
  ui::Element photosRow() const;
  ui::Element scrollingArea() const;
  ui::Element remindersRow() const;
};
