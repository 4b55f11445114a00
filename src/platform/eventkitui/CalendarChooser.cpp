/*
 * Keeps the set of ticked calendars and draws the list that changes it. Row and bar buttons call
 * the chooser, which updates its own state first and then tells the delegate, if one is still
 * alive. Each new selection passes through `setSelectedCalendars`, which rebuilds it from the
 * chooser's own list, so order and membership hold however it was made. The view reads the
 * published selection while building its body, which ties the ticks to later changes.
 */
#include "eventkitui/CalendarChooser.h"

#include <algorithm>

namespace eventkitui {

using namespace ui;

CalendarChooser::CalendarChooser(SelectionStyle selectionStyle, DisplayStyle displayStyle,
                                 eventkit::EventStore& store)
    : selectionStyle_(selectionStyle) {
  // The list is read once, here; calendars the store gains later do not appear in this chooser.
  for (auto& calendar : store.calendarsForEntityType(eventkit::EntityType::event))
    if (displayStyle == DisplayStyle::allCalendars || calendar.allowsContentModifications)
      calendars_.push_back(std::move(calendar));
}

bool CalendarChooser::isSelected(const eventkit::Calendar& calendar) const {
  const auto& chosen = *selection;
  return std::find(chosen.begin(), chosen.end(), calendar) != chosen.end();
}

// Walks the chooser's list, not the argument, so duplicates in the argument collapse: with a list
// of A, B, C and an argument of C, X, C, A the selection becomes A, C. The delegate is not told
// from here, only from `toggle`.
void CalendarChooser::setSelectedCalendars(const std::vector<eventkit::Calendar>& calendars) {
  std::vector<eventkit::Calendar> chosen;
  for (const auto& calendar : calendars_)
    if (std::find(calendars.begin(), calendars.end(), calendar) != calendars.end()) chosen.push_back(calendar);
  // The first in list order wins, not the first in the argument: C, A keeps A.
  if (selectionStyle_ == SelectionStyle::single && chosen.size() > 1) chosen.resize(1);
  selection.set(std::move(chosen));
}

void CalendarChooser::toggle(const eventkit::Calendar& calendar) {
  if (selectionStyle_ == SelectionStyle::single) {
    // With single selection a second press neither clears the tick nor reaches the delegate.
    if (isSelected(calendar)) return;
    setSelectedCalendars({calendar});
  } else {
    // Edits a copy, so the published value changes in one step through `set`.
    std::vector<eventkit::Calendar> chosen = *selection;
    const auto found = std::find(chosen.begin(), chosen.end(), calendar);
    if (found != chosen.end()) chosen.erase(found);
    else chosen.push_back(calendar);
    setSelectedCalendars(chosen);
  }
  if (auto told = delegate.lock()) told->calendarChooserSelectionDidChange(*this);
}

void CalendarChooser::finish(const DismissAction& dismissPresentation) {
  // Stored before the delegate is told, so that it can call `dismiss()` from inside the callback.
  dismissPresentation_ = dismissPresentation;
  if (auto told = delegate.lock()) told->calendarChooserDidFinish(*this);
}

void CalendarChooser::cancel(const DismissAction& dismissPresentation) {
  dismissPresentation_ = dismissPresentation;
  if (auto told = delegate.lock()) told->calendarChooserDidCancel(*this);
}

namespace {

Element calendarRow(const std::shared_ptr<CalendarChooser>& chooser, const eventkit::Calendar& calendar) {
  const bool ticked = chooser->isSelected(calendar);
  const Element label =
      HStack({Circle().fill(Color(calendar.color)).frame(FixedFrame{.width = 12, .height = 12}),
              Text(calendar.title).foregroundColor(Color::black), Spacer(),
              If(ticked, SymbolImage("checkmark").foregroundColor(Color::blue))})
          .padding(EdgeInsets{.top = 10, .leading = 16, .bottom = 10, .trailing = 16})
          .contentShape();
  // The action holds the chooser and its own copy of the calendar, so it does not depend on the
  // references passed in.
  return Button([chooser, calendar] { chooser->toggle(calendar); }, label).buttonStyle(ButtonStyle::plain());
}

} // namespace

Element CalendarChooserView::body() const {
  const auto model = chooser;
  const DismissAction close = dismiss.get();
  const Element bar =
      HStack({If(model->showsCancelButton, Button("Cancel", [model, close] { model->cancel(close); })), Spacer(),
              Text("Calendars").font(Font::headline), Spacer(),
              If(model->showsDoneButton, Button("Done", [model, close] { model->finish(close); }).bold())})
          .padding(EdgeInsets{.top = 12, .leading = 16, .bottom = 12, .trailing = 16});
  (void)model->selection.get(); // the ticks follow the selection
  const auto& calendars = model->calendars();
  return VStack(HorizontalAlignment::leading, 0,
                {bar, Divider(),
                 ScrollView(LazyVStack(HorizontalAlignment::leading, 0,
                                       {ForEach(
                                           calendars.size(), [model](int i) { return model->calendars()[i].calendarIdentifier; },
                                           [model](int i) { return calendarRow(model, model->calendars()[i]); })}))})
      .frame(FlexibleFrame{.minWidth = 320, .maxWidth = infinity, .minHeight = 320, .maxHeight = infinity,
                           .alignment = Alignment::top});
}

} // namespace eventkitui
