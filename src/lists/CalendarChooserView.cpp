#include "lists/CalendarChooserView.h"

#include "store/AuthorizationManager.h"

std::shared_ptr<CalendarChooserView::Coordinator> CalendarChooserView::makeCoordinator() const {
  return std::make_shared<Coordinator>(*this);
}

std::shared_ptr<eventkitui::CalendarChooser>
CalendarChooserView::makeUIViewController(const std::shared_ptr<Coordinator>& coordinator) const {
  auto chooser = std::make_shared<eventkitui::CalendarChooser>(
      eventkitui::SelectionStyle::multiple, eventkitui::DisplayStyle::allCalendars,
      AuthorizationManager::shared()->eventStore());
  chooser->setSelectedCalendars(selectedCalendars.get());
  chooser->showsDoneButton = true;
  chooser->showsCancelButton = true;
  chooser->delegate = coordinator;
  return chooser;
}

ui::Element CalendarChooserView::body() const {
  if (!presentation->chooser) {
    presentation->coordinator = makeCoordinator();
    presentation->chooser = makeUIViewController(presentation->coordinator);
  }
  return eventkitui::CalendarChooserView{.chooser = presentation->chooser};
}

void CalendarChooserView::Coordinator::calendarChooserSelectionDidChange(eventkitui::CalendarChooser& chooser) {
  parent.selectedCalendars.set(chooser.selectedCalendars());
  parent.onSelectionChange();
}

void CalendarChooserView::Coordinator::calendarChooserDidFinish(eventkitui::CalendarChooser& chooser) {
  chooser.dismiss();
}

void CalendarChooserView::Coordinator::calendarChooserDidCancel(eventkitui::CalendarChooser& chooser) {
  chooser.dismiss();
}
