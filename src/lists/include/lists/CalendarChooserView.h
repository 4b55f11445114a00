#pragma once
// The calendar chooser as the Today sidebar presents it: the shared journal
// store's event calendars, several ticked, with Done and Cancel. Each change
// goes straight into `selectedCalendars`, then `onSelectionChange` runs; Done
// and Cancel close the sheet and keep the changes. The chooser is built once
// per presentation, with the ticks of `selectedCalendars` at that moment.

#include "eventkit/Calendar.h"
#include "eventkitui/CalendarChooser.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <vector>

struct CalendarChooserView {
  ui::Binding<std::vector<eventkit::Calendar>> selectedCalendars;
  std::function<void()> onSelectionChange;

  // The chooser's delegate, holding a copy of the view that made it.
  class Coordinator;
  std::shared_ptr<Coordinator> makeCoordinator() const;
  std::shared_ptr<eventkitui::CalendarChooser>
  makeUIViewController(const std::shared_ptr<Coordinator>& coordinator) const;

  // The chooser and its coordinator, made at the first drawing and kept while
  // the view is shown: each opening of the sheet gets new ones.
  struct Presentation {
    std::shared_ptr<Coordinator> coordinator;
    std::shared_ptr<eventkitui::CalendarChooser> chooser;
  };
  ui::StateObject<Presentation> presentation{};

  ui::Element body() const;
};

class CalendarChooserView::Coordinator : public eventkitui::CalendarChooserDelegate {
public:
  explicit Coordinator(CalendarChooserView parent) : parent(std::move(parent)) {}
  CalendarChooserView parent;
  void calendarChooserSelectionDidChange(eventkitui::CalendarChooser& chooser) override;
  void calendarChooserDidFinish(eventkitui::CalendarChooser& chooser) override;
  void calendarChooserDidCancel(eventkitui::CalendarChooser& chooser) override;
};
