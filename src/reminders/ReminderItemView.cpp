#include "reminders/ReminderItemView.h"

using namespace ui;

namespace {

// The board's row: its date panel a sheet, its preset page prefilled.
const ReminderRow::Variant& boardRow() {
  static const ReminderRow::Variant variant{
      .panel = ReminderRow::Variant::Panel::sheet,
      .customPageTitle = QStringLiteral("Select Date & Time"),
      .prefillsToday = true,
      .timeButtonStyle = std::nullopt,
      .commit = ReminderRow::Variant::Commit::clearsFocusAtOnce,
      .dateSave = ReminderRow::Variant::DateSave::checksOwnership,
      .customDoneClearsFocus = true,
      .circleAlignment = VerticalAlignment::top,
      .circleLeadingPadding = 0,
      .calendarColor = Color::blue.opacity(0.7),
      .calendarInOwnStack = false,
      .titleEditorLeadingPadding = 0,
      .titleEditorFrame =
          [](Element editor, std::function<void()> appear) {
            return HStack(VerticalAlignment::top, {VStack({editor.padding(Edge::trailing, 0)}).onAppear(appear)});
          },
  };
  return variant;
}

} // namespace

ReminderRow ReminderItemView::row() const {
  return ReminderRow({.variant = boardRow(),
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
              row.presentingDatePanel(HStack(VerticalAlignment::center, {row.completionCircle(), row.titleEditor()})),
              If(state.isTextFieldFocused.get(), row.focusBar())})
          .frame(FixedFrame{.width = 180})
          .padding(horizontalEdges, 10)
          .background(row.background())
          .cornerRadius(15);
  return row.withBehaviour(content);
}
