#include "discuss/InteractiveViews.h"

#include "topics/ProjectIconProvider.h"

#include "reminders/ReminderFetch.h"

#include "Looks.h"

#include "foundation/Calendar.h"
#include "foundation/Log.h"

using namespace ui;
using namespace discusslooks;
using foundation::logLine;
using foundation::Private;

namespace {

// A bracketed list of quoted texts, as the debug lines print a list.
QString quotedList(const QStringList& texts) {
  QStringList quoted;
  for (const QString& text : texts) quoted.append(u'"' + text + u'"');
  return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

// Lists count as equal when every reminder keeps its identifier, completion,
// title, notes and due date, position by position.
bool areRemindersEqual(const std::vector<eventkit::ReminderPtr>& a, const std::vector<eventkit::ReminderPtr>& b) {
  return std::ranges::equal(a, b, [](const eventkit::ReminderPtr& x, const eventkit::ReminderPtr& y) {
    return x->calendarItemIdentifier() == y->calendarItemIdentifier() && x->isCompleted == y->isCompleted &&
           x->title == y->title && x->notes == y->notes && x->dueDateComponents == y->dueDateComponents;
  });
}

} // namespace

Element InteractiveViews::ProjectPick() const {
  const InteractiveViews self = *this;
  if (*selectedFlavor != Flavor::project) return EmptyView();
  return VStack({backRow("What project?",
                         [self] {
                           self.selectedFlavor.set(Flavor::blankName);
                           self.selectedTopic.set(QStringLiteral("Goals"));
                         }),
                 displayAllProjects()});
}

Element InteractiveViews::displayAllProjects() const {
  const InteractiveViews self = *this;
  const SymbolTable& symbols = ProjectIconProvider::shared().projectIcons;
  const auto row = [&](const QString& name) {
    return selectionRow(HStack({SymbolImage(symbols.value(name)).foregroundColor(Color::blue),
                                Text(name).font(rounded), Spacer(),
                                SymbolImage("chevron.right").foregroundColor(Color::blue)}),
                        [self, name] { self.tapRow({PendingChoice::Kind::project, name}); });
  };
  return consentPopover(VStack({ForEach(projectRows(), [](const QString& name) { return name; }, row)}));
}

void InteractiveViews::sendProjectMessagesForSelectedEntries() const {
  const InteractiveViews self = *this;
  fetchReminderLists(std::make_shared<eventkit::EventStore>(), [self] { self.composeProjectPrompt(); });
}

void InteractiveViews::fetchReminderLists(std::shared_ptr<eventkit::EventStore> store,
                                          std::function<void()> completion) const {
  const InteractiveViews self = *this;
  fetchReminderListsOf(store, [self, store, completion](std::optional<std::vector<eventkit::Calendar>> lists) {
    if (!lists) {
      completion();
      return;
    }
    std::set<QString> identifiers;
    QStringList titles;
    for (const eventkit::Calendar& list : *lists) {
      identifiers.insert(list.calendarIdentifier);
      titles.append(list.title);
    }
    self.reminderLists.set(std::move(*lists));
    self.selectedListIDs.set(std::move(identifiers));
    logLine("Debug: Fetched reminder lists - ", Private(quotedList(titles)));
    self.fetchRemindersForSelectedLists(store, completion);
  });
}

void InteractiveViews::fetchRemindersForSelectedLists(std::shared_ptr<eventkit::EventStore> store,
                                                      std::function<void()> completion) const {
  const InteractiveViews self = *this;
  const std::vector<eventkit::Calendar>& lists = reminderLists.get();
  std::vector<eventkit::Calendar> chosen;
  for (const QString& identifier : selectedListIDs.get()) {
    const auto list = std::ranges::find(lists, identifier, &eventkit::Calendar::calendarIdentifier);
    if (list != lists.end()) chosen.push_back(*list);
  }
  const auto logAnswer = [](const eventkit::Calendar& list,
                            const std::optional<std::vector<eventkit::ReminderPtr>>& fetched) {
    if (!fetched) logLine("Debug: No reminders fetched for list ", Private(list.title));
    else logLine("Debug: Fetched ", qulonglong(fetched->size()), " reminders for list ", Private(list.title));
  };
  fetchOpenReminders(store, chosen, logAnswer, [self, completion](RemindersByList fetched) {
    const RemindersByList& held = self.reminders.get();
    RemindersByList merged = mergedReminders(held, fetched, areRemindersEqual);
    const bool changed = merged != held;
    QStringList identifiers;
    for (const auto& [identifier, list] : merged) identifiers.append(identifier);
    self.reminders.set(std::move(merged));
    logLine(changed ? "Debug: Reminders updated with new data." : "Debug: No new reminders to update.");
    logLine("Debug: Reminders dictionary updated - ", quotedList(identifiers));
    completion();
  });
}

void InteractiveViews::composeProjectPrompt() const {
  const foundation::Date now = foundation::Date::now();
  const foundation::Date start = selectedDateRange->range(now);
  const std::optional<QString> project = selectedProject.get();
  QString collected;
  if (!project) {
    logLine("Debug: No specific project selected.");
    for (const DiaryEntry& candidate : entries.get())
      if (isProjectEntryOfPeriod(candidate, *isShowArchives, start))
        collected += QStringLiteral("\n\n") + candidate.text;
    if (collected.isEmpty()) return;
    sendMessage(QStringLiteral("Summarize the following journal entries for all projects between ") +
                    longDate(start) + QStringLiteral(" and ") + longDate(now) + u':' + collected,
                std::nullopt, Period::log, std::nullopt);
    return;
  }
  logLine("Debug: sendProjectMessages called for project ", Private(*project));
  bool matched = false;
  for (const DiaryEntry& candidate : entries.get())
    if (isEntryOfProject(candidate, *project, *isShowArchives, start)) {
      collected += QStringLiteral("\n\n") + candidate.text;
      matched = true;
    }
  std::vector<eventkit::Calendar> lists;
  for (const eventkit::Calendar& list : reminderLists.get())
    if (isReminderListOfProject(list.title, *project)) lists.push_back(list);
  logLine("Debug: Found ", qulonglong(lists.size()), " reminder lists matching project name");
  const auto& held = reminders.get();
  for (const eventkit::Calendar& list : lists) {
    logLine("Debug: Processing reminder list - ", Private(list.title));
    const auto found = held.find(list.calendarIdentifier);
    if (found == held.end()) {
      logLine("Debug: No reminders found in list: ", Private(list.title));
      continue;
    }
    for (const eventkit::ReminderPtr& reminder : found->second) {
      const std::optional<foundation::Date> due =
          reminder->dueDateComponents ? foundation::Calendar::current().date(*reminder->dueDateComponents)
                                      : std::nullopt;
      logLine("Debug: Found reminder in list ", Private(list.title), " - Title: ",
              Private(QStringLiteral("Optional(\"%1\")").arg(reminder->title)), ", Due Date: ",
              Private(due ? QStringLiteral("Optional(%1)").arg(due->toQDateTime().toUTC().toString(Qt::ISODate))
                  : QStringLiteral("nil")));
      collected += QStringLiteral("\n\nReminder: ") + reminder->title + QStringLiteral(" - Due on ") +
                   longDate(due.value_or(now)) + u'\n' + reminder->notes.value_or(QString());
      matched = true;
    }
  }
  if (!matched) return;
  sendMessage(QStringLiteral("Summarize the following journal entries and reminders for the project '") + *project +
                  QStringLiteral("'. Provide insight into the project status and act as a guide to implementing "
                                 "the project, like a project manager.") +
                  collected,
              std::nullopt, Period::log, std::nullopt);
}
