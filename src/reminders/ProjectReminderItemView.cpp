#include "reminders/ProjectReminderItemView.h"

using namespace ui;

ReminderRow ProjectReminderItemView::row() const {
  return ReminderRow({.kind = ReminderRow::Kind::project,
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
              HStack(VerticalAlignment::center, {row.completionCircle(), row.titleEditor()})
                  .padding(verticalEdges, -10)
                  .popover(state.showDatePicker.binding(), [row] { return row.datePanel(); }),
              If(state.isTextFieldFocused.get(), row.focusBar())})
          .frame(FixedFrame{.width = 170})
          .padding(horizontalEdges, 5)
          .background(row.background())
          .cornerRadius(15)
          .padding(verticalEdges, 2.5)
          .padding(Edge::leading, 10);
  return row.withBehaviour(content);
}
