#pragma once
// The Today sidebar's creator as the main screen is one: the values it hands
// the sidebar as bindings, kept in an observable model, beside the app-wide
// search state and the models it hands on. Shared by the sidebar's tests and
// its benchmark.

#include "lists/SidebarToday.h"

#include "ui/ObservableObject.h"

#include <memory>
#include <vector>

struct SidebarCreator : ui::ObservableObject {
  ui::Published<bool> flag{true}; // the display flags the sidebar only passes on
  ui::Published<bool> isNoteIcon{true}; // the cards' text switch (the main screen starts it off)
  ui::Published<int> selectedTab{1};
  ui::Published<int> screenNumber{1};
  ui::Published<bool> done{true};
  ui::Published<bool> isAiOn{false};
  ui::Published<std::vector<eventkit::Calendar>> selectedCalendars;
  ui::Published<bool> showingCalendarChooser{false};
  ui::Published<std::optional<DiaryEntry>> selectedEntry;
  ui::Published<bool> showMiddleColumn{false};
  ui::Published<bool> showLeftColumn{true};
  ui::Published<bool> showReminder{false};
  ui::Published<PickerSelection> pickerSelection{PickerSelection::todayView};
  ui::Published<bool> shown{true}; // the sidebar is on screen
  ui::Published<int> rebuilds{0}; // read by the root: a change builds a new sidebar value
};

// What the creator hands the sidebar besides its values.
struct SidebarModels {
  std::shared_ptr<AppStateSidebars> search = std::make_shared<AppStateSidebars>();
  std::shared_ptr<SharedViewModel> sharedViewModel = std::make_shared<SharedViewModel>();
  std::shared_ptr<PhotoCheckerViewModel> photoChecker = std::make_shared<PhotoCheckerViewModel>();
  std::shared_ptr<eventkit::EventStore> eventStore = std::make_shared<eventkit::EventStore>();
};

// The sidebar bound to the creator's values and the search state, handed
// `entries` (a list, or one shared with the creator).
inline SidebarToday sidebarBoundTo(const std::shared_ptr<SidebarCreator>& c, const SidebarModels& models,
                                   ui::State<std::vector<DiaryEntry>> entries) {
  const auto flag = ui::bind(c, &SidebarCreator::flag);
  const auto& search = models.search;
  return SidebarToday{.isNoteIcon = ui::bind(c, &SidebarCreator::isNoteIcon),
                      .isSheetLoading = ui::bind(search, &AppStateSidebars::isSheetLoading),
                      .selectedTab = ui::bind(c, &SidebarCreator::selectedTab),
                      .screenNumber = ui::bind(c, &SidebarCreator::screenNumber),
                      .done = ui::bind(c, &SidebarCreator::done),
                      .newEntryAction = [] {},
                      .showCategoryRow = flag,
                      .showCategoryRowSide = flag,
                      .isAiOn = ui::bind(c, &SidebarCreator::isAiOn),
                      .selectedCalendars = ui::bind(c, &SidebarCreator::selectedCalendars),
                      .showingCalendarChooser = ui::bind(c, &SidebarCreator::showingCalendarChooser),
                      .sharedViewModel = models.sharedViewModel,
                      .selectedEntry = ui::bind(c, &SidebarCreator::selectedEntry),
                      .entries = std::move(entries),
                      .showMiddleColumn = ui::bind(c, &SidebarCreator::showMiddleColumn),
                      .showLeftColumn = ui::bind(c, &SidebarCreator::showLeftColumn),
                      .photoChecker = models.photoChecker,
                      .toggleMiddleColumn = [] {},
                      .eventStore = models.eventStore,
                      .isReminderOn = flag,
                      .isPhotoOn = flag,
                      .isFolderOn = flag,
                      .isCalendarOn = flag,
                      .isTextOn = flag,
                      .showReminder = ui::bind(c, &SidebarCreator::showReminder),
                      .showingSearchResults = ui::bind(search, &AppStateSidebars::showingSearchResults),
                      .showSearchPopover = ui::bind(search, &AppStateSidebars::showSearchPopover),
                      .pickerSelection = ui::bind(c, &SidebarCreator::pickerSelection),
                      .searchText = ui::bind(search, &AppStateSidebars::searchText)};
}

// A sidebar value that is never mounted, at `date`: what it works out from `entries` alone.
inline SidebarToday unmountedSidebar(std::vector<DiaryEntry> entries, foundation::Date date) {
  SidebarToday sidebar =
      sidebarBoundTo(std::make_shared<SidebarCreator>(), SidebarModels{}, std::move(entries));
  sidebar.displayedDate = date;
  return sidebar;
}
