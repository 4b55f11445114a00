#pragma once
// Stand-ins for the screens of later subsystems that the main screen hosts:
// each takes the inputs its screen will take and its place in the layout, and
// shows nothing. Each is replaced by its subsystem's own view.

#include "appstate/PickerSelection.h"

#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "foundation/DateFormatter.h"
#include "media/PhotoCheckerViewModel.h"
#include "media/SharedViewModel.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// An empty body that keeps its place: it takes the space it is offered, or
// the width offered at a fixed height (a header or a bar).
ui::Element placeholderBody(const QString& identity, std::optional<double> height = std::nullopt);

// The project manager of the Projects page.
struct ProjectsView {
  ui::Binding<bool> isProjectSelected;
  ui::Binding<int> selectedTab;
  ui::Binding<int> screenNumber;
  ui::Binding<bool> done;
  std::shared_ptr<PhotoCheckerViewModel> photoChecker;
  ui::Binding<std::optional<DiaryEntry>> selectedEntry;
  ui::Binding<std::vector<eventkit::Calendar>> selectedCalendars;
  ui::Element body() const { return placeholderBody("ProjectsView"); }
};

