#include "projects/ProjectsView.h"

#include "projects/allProjectsShortProjectTab.h"

#include "controls/Looks.h"
#include "entrytext/ProjectBlock.h"
#include "store/SettingsManager.h"
#include "uikit/UIColor.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/UUID.h"

using namespace ui;
using foundation::logLine;
using foundation::Private;
namespace MainQueue = foundation::MainQueue;

namespace {

Binding<bool> flagBinding(const State<OpenStates>& states, const QString& key) {
  return {[states, key] {
            const auto found = states.get().find(key);
            return found != states.get().end() && found->second;
          },
          [states, key](const bool& value) {
            OpenStates changed = states.get();
            changed[key] = value;
            states.set(std::move(changed));
          }};
}

QString listDescription(const QStringList& items) {
  QStringList quoted;
  for (const QString& item : items) quoted.push_back(u'"' + item + u'"');
  return u'[' + quoted.join(u", ") + u']';
}

} // namespace

Element ProjectsView::addSubProjectButton(const QString& project) const {
  const ProjectsView self = *this;
  return Button([self, project] { MainQueue::async([self, project] { self.pickEntryForSubproject(project); }); },
                Text("Add Sub-Project").foregroundColor(Color::blue).font(looks::rounded()))
      .buttonStyle(ButtonStyle::plain())
      .popover(
          flagBinding(showProjectPickPopoverForProject, project),
          [self, project] {
            const std::optional<DiaryEntry> selected = self.selectedEntry.get();
            return VStack({selected ? self.ProjectPick(project, *selected) : Text("No entry selected")});
          },
          PopoverOptions{.detents = {PresentationDetent::medium}});
}

// The form works from the selected entry; without one, from the first
// entry of the project.
void ProjectsView::pickEntryForSubproject(const QString& project) const {
  projectTags.set({});
  subprojectTags.set({});
  subSubprojectTags.set({});
  selectedSubproject.set(std::nullopt);
  if (!selectedEntry.get()) {
    const std::shared_ptr<const Entries> shown = entries.shared();
    const std::vector<ProjectMembership>& memberships = index->read(shown);
    for (size_t at = 0; at < shown->size(); ++at)
      if (memberships[at].hasProjectLine && memberships[at].project == project) {
        openEntry((*shown)[at]);
        break;
      }
  }
  flagBinding(showProjectPickPopoverForProject, project).set(true);
}

Element ProjectsView::ProjectPick(const QString& project, const DiaryEntry& selected) const {
  const ProjectsView self = *this;
  return VStack(
      {VStack({allProjectsShortProjectTab{
          .isProjectSelected = isProjectSelected,
          .selectedProject = Binding<std::optional<QString>>::constant(project),
          .selectedSubproject = selectedSubproject.binding(),
          .selectedSubSubproject = Binding<std::optional<QString>>::constant(std::nullopt),
          .projectTitle = projectTitle.binding(),
          .subprojectTitle = subprojectTitle.binding(),
          .subsubprojectTitle = Binding<QString>::constant(QString()),
          .projectTags = projectTags.binding(),
          .subprojectTags = subprojectTags.binding(),
          .subSubprojectTags = Binding<QStringList>::constant(QStringList()),
          .projectTag = projectTag.binding(),
          .subprojectTag = subprojectTag.binding(),
          .onSelectionComplete =
              [self, project, selected] {
                MainQueue::async([self, project, selected] { self.subprojectFormCompleted(project, selected); });
              }}})});
}

// Writes the new sub-project's entry; the popover closes once it is saved,
// and the new card opens. A refused save keeps the popover open.
void ProjectsView::subprojectFormCompleted(const QString& project, const DiaryEntry& selected) const {
  const Binding<bool> popover = flagBinding(showProjectPickPopoverForProject, project);
  const std::optional<QString> subproject = selectedSubproject.get();
  if (!subproject) {
    popover.set(false);
    return;
  }
  DiaryEntry entry = createNewEntry(selected, *subproject);
  selectedProject.set(project);
  logLine("Appending project to text. Initial text: ", Private(entry.text));
  logLine("Appending project: ", Private(project), ", projectTag: ", Private(projectTag.get()));
  logLine("Appending subproject: ", Private(*subproject), ", subprojectTag: ", Private(subprojectTag.get()));
  entry.text += subprojectEntryBlock(project, projectTag.get(), *subproject, subprojectTag.get());
  logLine("Final text after append: ", Private(entry.text));
  const ProjectsView self = *this;
  SaveorUpdate(
      entry,
      [self, popover](const DiaryEntry& saved) {
        popover.set(false);
        MainQueue::async([self, id = saved.id] { flagBinding(self.subProjectOpenStates, id).set(true); });
      },
      // The form shows again with what was typed, beside the alert.
      [self, typed = *subproject] {
        self.subprojectTitle.set(typed);
        self.selectedSubproject.set(std::nullopt);
      });
}

DiaryEntry ProjectsView::createNewEntry(const DiaryEntry& selected, const QString& subproject) const {
  logLine("Creating new entry from selected entry with subproject: ", Private(subproject));
  QString name = SettingsManager::shared()->load().username;
  if (name.isEmpty()) name = QStringLiteral("Name");
  logLine("Settings loaded. Username: ", Private(name));
  const QColor color = uikit::UIColor::gray();
  logLine("Associated color determined: ", color.name());
  const ProjectTags tags = extractProjectTagsFromNotes(selected.text);
  projectTags.set(tags.projectTags);
  subprojectTags.set(tags.subprojectTags);
  subSubprojectTags.set(tags.subSubprojectTags);
  projectTitle.set(tags.projectTitle);
  subprojectTitle.set(tags.subprojectTitle);
  subsubprojectTitle.set(tags.subsubprojectTitle);
  logLine("Project tags extracted: ", Private(listDescription(tags.projectTags)));
  DiaryEntry entry{.id = foundation::uuidString(),
                   .date = foundation::Date::now(),
                   .eventName = name + QStringLiteral("'s Orvel"),
                   .eventType = EntryType::event,
                   .associatedColor = color};
  logLine("New entry created with ID: ", entry.id);
  return entry;
}
