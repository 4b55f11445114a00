#include "reminders/ProjectReminderItemView.h"

using namespace ui;

namespace {

// A task list's row: its date panel a popover, its commit followed by a
// fetch of the task list.
const ReminderRow::Variant& taskRow() {
  static const ReminderRow::Variant variant{
      .panel = ReminderRow::Variant::Panel::popover,
      .customPageTitle = QStringLiteral("Custom Due-Date"),
      .prefillsToday = false,
      .timeButtonStyle = ButtonStyle::plain(),
      .commit = ReminderRow::Variant::Commit::clearsFocusThenFetchesLists,
      .dateSave = ReminderRow::Variant::DateSave::refreshesParent,
      .customDoneClearsFocus = false,
      .circleAlignment = VerticalAlignment::center,
      .circleLeadingPadding = 5,
      .calendarColor = Color::blue,
      .calendarInOwnStack = true,
      .titleEditorLeadingPadding = -5,
      .titleEditorFrame =
          [](Element editor, std::function<void()> appear) {
            return HStack(VerticalAlignment::center, {editor}).padding(verticalEdges, 10).onAppear(appear);
          },
  };
  return variant;
}

} // namespace

ReminderRow ProjectReminderItemView::row() const {
  return ReminderRow({.variant = taskRow(),
                      .eventStore = eventStore,
                      .reminder = reminder.get(),
                      .reminders = reminders,
                      .list = list.get(),
                      .isLoadingAgain = isLoadingAgain,
                      .fetchReminderLists = fetchReminderLists,
                      .authorizationManager = authorizationManager},
                     state);
}

Element ProjectReminderItemView::body() const {
  const ReminderRow row = this->row();
  const Element content =
      VStack(HorizontalAlignment::leading,
             {VStack(HorizontalAlignment::leading, {If(state.dueDate.get().has_value(), row.dueDateLine())})
                  .padding(Edge::leading, 5),
              row.presentingDatePanel(HStack(VerticalAlignment::center, {row.completionCircle(), row.titleEditor()})
                                          .padding(verticalEdges, -10)),
              If(state.isTextFieldFocused.get(), row.focusBar())})
          .frame(FixedFrame{.width = 170})
          .padding(horizontalEdges, 5)
          .background(row.background())
          .cornerRadius(15)
          .padding(verticalEdges, 2.5)
          .padding(Edge::leading, 10);
  return row.withBehaviour(content);
}
