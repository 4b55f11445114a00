#include "reminders/ReminderItemView.h"

using namespace ui;

ReminderRow ReminderItemView::row() const {
  return ReminderRow({.kind = ReminderRow::Kind::board,
                      .eventStore = eventStore,
                      .reminder = reminder.get(),
                      .reminders = reminders,
                      .list = list,
                      .isLoadingAgain = isLoadingAgain,
                      .fetchReminderLists = fetchReminderLists,
                      .authorizationManager = authorizationManager},
                     state);
}

Element ReminderItemView::body() const {
  const ReminderRow row = this->row();
  const Element content =
      VStack(HorizontalAlignment::leading,
             {If(state.dueDate.get().has_value(), row.dueDateLine()),
              HStack(VerticalAlignment::center, {row.completionCircle(), row.titleEditor()})
                  .sheet(state.showDatePicker.binding(), [row] { return row.datePanel(); }),
              If(state.isTextFieldFocused.get(), row.focusBar())})
          .frame(FixedFrame{.width = 180})
          .padding(horizontalEdges, 10)
          .background(row.background())
          .cornerRadius(15);
  return row.withBehaviour(content);
}
