#pragma once
// The calendar chooser: a list of a store's event calendars (colour, title,
// a tick on each chosen one) under a bar with Cancel and Done. Ticking goes
// through at once; the delegate is told of each change, of Done and of
// Cancel, and reads the chooser's current selection. Neither button changes
// the selection; the delegate decides whether to `dismiss()` the chooser,
// which closes the presentation that shows it.
//
// On Linux the calendars are the collection folders of the eventkit layer's
// vdir store; the chooser is a declarative view (`CalendarChooserView`) over
// a chooser object that keeps the selection while it is shown.

#include "eventkit/Calendar.h"
#include "eventkit/EventStore.h"
#include "ui/Environment.h"
#include "ui/ObservableObject.h"
#include "ui/Views.h"

#include <memory>
#include <vector>

namespace eventkitui {

class CalendarChooser;

// Told on the main thread, after the chooser's selection already holds the
// change.
class CalendarChooserDelegate {
public:
  virtual ~CalendarChooserDelegate() = default;
  virtual void calendarChooserSelectionDidChange(CalendarChooser& chooser) = 0;
  virtual void calendarChooserDidFinish(CalendarChooser& chooser) = 0;
  virtual void calendarChooserDidCancel(CalendarChooser& chooser) = 0;
};

enum class SelectionStyle { single, multiple };
enum class DisplayStyle { allCalendars, writableCalendarsOnly };

class CalendarChooser : public ui::ObservableObject {
public:
  // Lists the store's event calendars, in the store's order.
  CalendarChooser(SelectionStyle selectionStyle, DisplayStyle displayStyle, eventkit::EventStore& store);

  const std::vector<eventkit::Calendar>& calendars() const { return calendars_; }
  // In the order of `calendars()`; calendars the list lacks are dropped.
  std::vector<eventkit::Calendar> selectedCalendars() const { return *selection; }
  void setSelectedCalendars(const std::vector<eventkit::Calendar>& calendars);
  bool isSelected(const eventkit::Calendar& calendar) const;

  bool showsDoneButton = false;
  bool showsCancelButton = false;
  // Not owned: whoever presents the chooser keeps its delegate alive.
  std::weak_ptr<CalendarChooserDelegate> delegate;

  // What the user does: tick or untick a row, press Done or Cancel.
  void toggle(const eventkit::Calendar& calendar);
  void finish(const ui::DismissAction& dismissPresentation);
  void cancel(const ui::DismissAction& dismissPresentation);
  // Closes the presentation the chooser is shown in (the one of its last
  // Done or Cancel); nothing outside one.
  void dismiss() const { dismissPresentation_(); }

  ui::Published<std::vector<eventkit::Calendar>> selection;

private:
  SelectionStyle selectionStyle_;
  std::vector<eventkit::Calendar> calendars_;
  ui::DismissAction dismissPresentation_;
};

// The chooser on screen: the bar, then one row per calendar.
struct CalendarChooserView {
  std::shared_ptr<CalendarChooser> chooser;
  ui::Environment<&ui::EnvironmentValues::dismiss> dismiss = {};
  ui::Element body() const;
};

} // namespace eventkitui
