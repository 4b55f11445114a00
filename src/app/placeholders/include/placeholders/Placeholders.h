#pragma once
// Stand-ins for the screens of later subsystems that the main screen hosts:
// each takes its place in the layout and shows nothing. Each is replaced by
// its subsystem's own view.

#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <optional>

// An empty body that keeps its place: it takes the space it is offered.
ui::Element placeholderBody(const QString& identity);

// The Today sidebar.
struct SidebarToday {
  ui::Binding<bool> isSheetLoading;
  ui::Binding<int> selectedTab;
  ui::Binding<int> screenNumber;
  std::function<void()> newEntryAction;
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  ui::Binding<bool> showingSearchResults;
  ui::Binding<bool> showSearchPopover;
  ui::Binding<QString> searchText;
  ui::Element body() const { return placeholderBody("SidebarToday"); }
};

// The right sidebar with the Discuss panel.
struct RightSidebar {
  ui::Binding<bool> showRightColumn;
  ui::Binding<bool> showLeftColumn;
  ui::Element body() const { return placeholderBody("RightSidebar"); }
};

// The help panel of the help sheet.
struct HelpView {
  ui::Binding<bool> showHelpRow;
  ui::Binding<bool> showAskHuman;
  ui::Binding<bool> showOrvelUpdates;
  ui::Binding<QString> userEmail;
  ui::Binding<QString> suggestionMail;
  ui::Binding<bool> isShowingMailView;
  ui::Element body() const { return placeholderBody("HelpView"); }
};

// The feedback card beside the help panel.
struct ProvideFeedback {
  ui::Binding<bool> showProvideFeedback;
  bool showFeedbackForm = true;
  ui::Element body() const { return placeholderBody("ProvideFeedback"); }
};

// The music strip of the Home tab's Music row.
struct HorizontalMusicScrollView {
  ui::Element body() const { return placeholderBody("HorizontalMusicScrollView"); }
};

// The Home tab's Photos and Reminders rows.
struct HomeTabContent {
  ui::Element body() const { return placeholderBody("HomeTabContent"); }
};

// The project manager: the Projects page of the middle column.
// The journal browser and the statistics, the two cards of the Journals page.
struct TopicsView {
  ui::Element body() const { return placeholderBody("TopicsView"); }
};
struct StatisticsView {
  ui::Element body() const { return placeholderBody("StatisticsView"); }
};
struct ProjectsTabContent {
  ui::Element body() const { return placeholderBody("ProjectsTabContent"); }
};
