#include "reminders/ProjectListView.h"

#include "controls/Looks.h"

#include "reminders/ProjectReminderItemView.h"

#include "foundation/MainQueue.h"

using namespace ui;
using eventkit::Calendar;
using looks::rounded;

std::vector<Calendar> ProjectListView::matchingLists(const ReminderLists& lists, const QString& path) {
  const QString wanted = path.normalized(QString::NormalizationForm_C);
  std::vector<Calendar> matching;
  for (const Calendar& list : lists.calendars)
    if (list.title.normalized(QString::NormalizationForm_C) == wanted) matching.push_back(list);
  return matching;
}

void ProjectListView::createList() const {
  if (isButtonDisabled.get()) return;
  isButtonDisabled.set(true);
  model->createReminderList(projectTitle.get());
  const auto disabled = isButtonDisabled;
  foundation::MainQueue::asyncAfter(2.0, [disabled] { disabled.set(false); });
}

Element ProjectListView::reminderList(const Calendar& list) const {
  const auto tasks = model.shared();
  const auto& rows = tasks->remindersIn(list.calendarIdentifier);
  const Binding<RemindersByList> reminders = bind(tasks, &ReminderListModel::reminders);
  const Binding<bool> isLoadingAgain = tasks->busyFlag(list.calendarIdentifier);
  const auto fetch = [tasks] { tasks->fetchReminderLists(); };
  const Element content = VStack(
      {ForEach(
           rows, [](const eventkit::ReminderPtr& reminder) { return reminder->calendarItemIdentifier(); },
           [&](const eventkit::ReminderPtr& reminder) {
             return Element(ProjectReminderItemView{.selectedEntry = selectedEntry,
                                                    .eventStore = tasks->eventStore(),
                                                    .reminder = Binding<eventkit::ReminderPtr>::constant(reminder),
                                                    .reminders = reminders,
                                                    .list = Binding<Calendar>::constant(list),
                                                    .isTagOn = isTagOn.binding(),
                                                    .fetchReminderLists = fetch,
                                                    .refreshList = refreshList,
                                                    .refreshListSub = refreshListSub,
                                                    .isLoadingAgain = isLoadingAgain})
                 .font(rounded())
                 .buttonStyle(ButtonStyle::bordered())
                 .padding(Edge::bottom, -10);
           }),
       If(isLoadingAgain.get(), ProgressView()),
       HStack(VerticalAlignment::center,
              {looks::groupedPill(
                  Button([tasks, list] { tasks->addNewReminder(list); },
                         HStack({Text("Add").foregroundColor(Color::blue).font(rounded(Font::subheadline))}))
                      .buttonStyle(ButtonStyle::plain()))})
           .padding(Edge::top, 10)});
  return VStack(HorizontalAlignment::leading,
                {If(isProjectListOn.get(),
                    ScrollView(VStack({content, Spacer()}).padding(Edge::trailing, 15)).padding(Edge::trailing, 5)),
                 Spacer()});
}

Element ProjectListView::remindersGridView() const {
  const ProjectListView self = *this;
  const QString path = projectTitle.get();
  const auto matching = matchingLists(model->reminderLists.get(), path);
  Element lists;
  if (!model->hasFetchedLists.get()) {
    lists = ProgressView();
  } else if (matching.empty()) {
    const bool disabled = isButtonDisabled.get();
    lists = HStack(VerticalAlignment::center,
                   {Button([self] { self.createList(); },
                           Text("Create List for " + path)
                               .font(rounded(Font::subheadline))
                               .foregroundColor(disabled ? Color::gray : Color::blue))
                        .buttonStyle(ButtonStyle::plain())
                        .disabled(disabled)})
                .padding(5)
                .background(Color::systemGroupedBackground)
                .background(Color::white)
                .cornerRadius(15);
  } else {
    lists = ForEach(
        matching, [](const Calendar& list) { return list.calendarIdentifier; },
        [self](const Calendar& list) { return HStack(VerticalAlignment::center, {self.reminderList(list)}); });
  }
  return VStack({lists, Spacer()});
}

Element ProjectListView::body() const {
  const auto tasks = model.shared();
  const auto access = authorizationManager;
  const Binding<bool> failed([tasks] { return !tasks->failure.get().isEmpty(); },
                             [tasks](const bool& shown) {
                               if (!shown) tasks->failure.set(QString());
                             });
  const Element title = HStack(VerticalAlignment::center, {Text(projectTitle.get()).font(rounded(Font::caption)), Spacer()})
                            .padding(Edge::top, 5)
                            .padding(Edge::bottom, -5)
                            .padding(Edge::leading, 5);
  // The spacers' least lengths are the only gaps beside the column.
  const Element card = HStack(VerticalAlignment::center, 0,
                              {Spacer(), VStack({title, remindersGridView(), Spacer()}), Spacer()})
                           .frame(FlexibleFrame{.minWidth = 200})
                           .padding(5)
                           .background(Color::white)
                           .cornerRadius(15)
                           .padding(horizontalEdges, 10);
  return VStack({VStack({card}).padding(10)})
      .frame(FlexibleFrame{.maxHeight = infinity})
      .alert(tasks->failure.get(), failed)
      .onAppear([tasks, access] {
        tasks->useAuthorizationManager(access);
        if (access) access->checkAndRequestAccess();
        tasks->fetchReminderLists();
        tasks->startTimer();
      })
      .onDisappear([tasks] { tasks->stopTimer(); })
      .id("ProjectListView");
}
