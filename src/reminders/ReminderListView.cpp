#include "reminders/ReminderListView.h"

#include "controls/Looks.h"

#include "reminders/AddReminderPopover.h"
#include "reminders/ReminderItemView.h"

#include "appstate/NotificationNames.h"
#include "foundation/MainQueue.h"

using namespace ui;
using eventkit::Calendar;
using looks::rounded;

void ReminderListView::openAddSheet(const Calendar& list) const {
  if (!model->reminderLists.get().contains(list.calendarIdentifier)) return;
  showAddReminderPopover.set(true);
  selectedCalendarForAddReminder.set(list);
}

void ReminderListView::openAddSheetOnRememberedList() const {
  const ReminderLists& lists = model->reminderLists.get();
  std::optional<Calendar> list = selectedCalendarForAddReminder.get();
  if (!list || !lists.contains(list->calendarIdentifier))
    list = lists.calendars.empty() ? std::nullopt : std::optional(lists.calendars.front());
  selectedCalendarForAddReminder.set(list);
  showAddReminderPopover.set(true);
}

void ReminderListView::appear(const std::shared_ptr<ReminderListModel>& board) const {
  const ReminderListView self = *this;
  newReminderObserver.set(std::make_shared<foundation::NotificationCenter::Observer>(
      foundation::NotificationCenter::defaultCenter().addObserver(
          NotificationName::triggerNewReminder, [self](const foundation::Notification&) {
            foundation::MainQueue::async([self] { self.openAddSheetOnRememberedList(); });
          })));
  board->fetchReminderLists();
  board->startTimer();
}

void ReminderListView::disappear(const std::shared_ptr<ReminderListModel>& board) const {
  if (const auto& observer = newReminderObserver.get()) observer->remove();
  newReminderObserver.set(nullptr);
  board->stopTimer();
}

Element ReminderListView::reminderList(const Calendar& list) const {
  const ReminderListView self = *this;
  const auto board = model.shared();
  const auto& rows = board->remindersIn(list.calendarIdentifier);
  const Binding<RemindersByList> reminders = bind(board, &ReminderListModel::reminders);
  const Binding<bool> isLoadingAgain = board->busyFlag(list.calendarIdentifier);
  const auto fetch = [board] { board->fetchReminderLists(); };
  const Element rowsStack = VStack(
      {ForEach(
           rows, [](const eventkit::ReminderPtr& reminder) { return reminder->calendarItemIdentifier(); },
           [&](const eventkit::ReminderPtr& reminder) {
             return Element(ReminderItemView{.showAddReminderPopover = showAddReminderPopover.binding(),
                                             .selectedEntry = selectedEntry,
                                             .eventStore = board->eventStore(),
                                             .reminder = Binding<eventkit::ReminderPtr>::constant(reminder),
                                             .reminders = reminders,
                                             .list = list,
                                             .isTagOn = isTagOn.binding(),
                                             .fetchReminderLists = fetch,
                                             .refreshList = refreshList,
                                             .isLoadingAgain = isLoadingAgain})
                 .font(rounded())
                 .buttonStyle(ButtonStyle::bordered());
           }),
       If(isLoadingAgain.get(), ProgressView()), Text("").padding(Edge::top, 10), Spacer()});
  const auto deletion = currentListForDeletion;
  const auto confirm = showConfirmationDialog;
  return VStack(HorizontalAlignment::leading, 10,
                {HStack(VerticalAlignment::center,
                        {Text(list.title).font(rounded()).foregroundColor(Color::black), Spacer(),
                         looks::groupedPill(
                             Button([self, list] { self.openAddSheet(list); },
                                    Text("Add").foregroundColor(Color::blue).font(rounded(Font::subheadline)))
                                 .buttonStyle(ButtonStyle::plain()))}),
                 ScrollView(rowsStack.padding(Edge::trailing, 15)).padding(Edge::trailing, -10), Spacer(),
                 HStack(VerticalAlignment::center,
                        {Spacer(),
                         looks::groupedPill(
                             Button(
                                 [deletion, confirm, list] {
                                   deletion.set(list);
                                   confirm.set(true);
                                 },
                                 SymbolImage("trash").foregroundColor(Color::blue).font(Font::subheadline))
                                 .buttonStyle(ButtonStyle::plain()))})
                     .padding(Edge::trailing, -5)
                     .padding(Edge::bottom, -5)})
      .padding()
      .background(Color::white)
      .cornerRadius(15);
}

Element ReminderListView::remindersGridView() const {
  const ReminderListView self = *this;
  const auto& selected = model->selectedListIDs.get();
  std::vector<Calendar> shown;
  for (const Calendar& list : model->reminderLists.get().calendars)
    if (selected.count(list.calendarIdentifier)) shown.push_back(list);
  return LazyHStack(VerticalAlignment::center, 5,
                    {ForEach(
                        shown, [](const Calendar& list) { return list.calendarIdentifier; },
                        [self](const Calendar& list) { return self.reminderList(list); })})
      .padding(Edge::bottom);
}

Element ReminderListView::addSheet() const {
  const auto board = model.shared();
  const auto list = selectedCalendarForAddReminder.get();
  const Element content =
      list ? Element(AddReminderPopover(board->reminderLists.get().calendars, *list, board->eventStore(),
                                        [board] { board->fetchReminderLists(); }, showAddReminderPopover.binding()))
           : Text("Error: No calendar selected");
  return VStack({Spacer(), content, Spacer()})
      .padding()
      .background(Color::systemGroupedBackground)
      .background(Color::white);
}

Element ReminderListView::body() const {
  const ReminderListView self = *this;
  const auto board = model.shared();
  const auto deletion = currentListForDeletion;
  const Binding<bool> failed([board] { return !board->failure.get().isEmpty(); },
                             [board](const bool& shown) {
                               if (!shown) board->failure.set(QString());
                             });
  return ScrollView(remindersGridView(), Axis::horizontal)
      .frame(FlexibleFrame{.minHeight = 200, .maxHeight = 500})
      .sheet(showAddReminderPopover.binding(), [self] { return self.addSheet(); })
      .confirmationDialog("Delete List", showConfirmationDialog.binding(),
                          {AlertButton{.title = "Yes",
                                       .action =
                                           [board, deletion] {
                                             if (const auto list = deletion.get()) board->deleteList(*list);
                                           },
                                       .role = ButtonRole::destructive},
                           AlertButton{.title = "No", .role = ButtonRole::cancel}},
                          "Are you sure? This will delete this reminder list and all its tasks, and cannot be undone.")
      .alert(board->failure.get(), failed)
      .onAppear([self, board] { self.appear(board); })
      .onDisappear([self, board] { self.disappear(board); })
      .id("ReminderListView");
}
