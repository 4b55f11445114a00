#include "projects/allProjectsShort.h"

#include "FormPieces.h"

#include "entrytext/ProjectBlock.h"
#include "entrytext/ReferenceLines.h"
#include "store/AuthorizationManager.h"
#include "topics/ProjectIconProvider.h"

#include "foundation/Log.h"

#include <algorithm>

using namespace ui;
using foundation::logLine;
using foundation::Private;
using looks::rounded;
using projectforms::whiteCard;

namespace {

// A list as it prints: the items quoted, within square brackets.
QString printedList(const QStringList& items) {
  QStringList quoted;
  for (const QString& item : items) quoted.append(u'"' + item + u'"');
  return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

bool itemsHoldTitle(const QStringList& items, const QString& title) {
  const QString itemPrefix = title + u':';
  return std::any_of(items.begin(), items.end(), [&](const QString& item) { return item.startsWith(itemPrefix); });
}

// Whether an entry of the journal, archived or not, is already a reference
// entry of a project with this title.
bool journalHoldsProject(const QString& title) {
  const auto& entries = AuthorizationManager::shared()->entries.get();
  return std::any_of(entries.begin(), entries.end(), [&](const DiaryEntry& entry) {
    const ProjectTags tags = extractProjectTagsFromNotes(entry.text);
    return tags.isProjectSelected && tags.projectTitle == title;
  });
}

} // namespace

SymbolTable allProjectsShort::defaultProjectIcons() { return ProjectIconProvider::shared().projectIcons; }

void allProjectsShort::startProject() const {
  const std::optional<QString> icon = selectedIcon.get();
  // Line breaks would end the title's reference line early.
  const QString title = singleLineValue(projectTitle.get());
  logLine("Selected Icon: ", icon.value_or(QStringLiteral("None")));
  logLine("Project Title: ", Private(title));
  logLine("Existing Tags: ", Private(printedList(projectTags.get())));
  if (!icon || title.isEmpty()) {
    logLine("No icon selected");
    showIconAlert.set(true);
    return;
  }
  if (itemsHoldTitle(projectTags.get(), title) || journalHoldsProject(title)) {
    logLine("Title already exists");
    showAlert.set(true);
    return;
  }
  logLine("Adding new project");
  selectedProject.set(title);
  projectTags.set(projectTags.get() + QStringList{title + u':' + *icon});
  isProjectSelected.set(true);
  if (onSelectionComplete) onSelectionComplete();
}

Element allProjectsShort::newProjectInput() const {
  const auto chosen = selectedIcon;
  const Element titleSection = whiteCard(VStack(
      HorizontalAlignment::leading, {projectforms::nameField("Type Project Name...", projectTitle, 0.6)}));
  const Element categorySection = whiteCard(VStack(
      HorizontalAlignment::leading,
      {Text("Select Project Category")
           .font(rounded(Font::subheadline))
           .foregroundColor(Color::black)
           .padding(Edge::leading, 10)
           .padding(Edge::top, 5),
       ScrollView(HStack({Spacer(),
                          projectforms::categoryTiles(projectIcons, chosen.get(), Font::subheadline,
                                                      [chosen](const QString& name) { chosen.set(name); }),
                          Spacer()})
                      .padding(Edge::bottom, 5),
                  Axis::horizontal)}));
  return whiteCard(VStack({titleSection, categorySection}))
      .alert("Project form incomplete", showIconAlert.binding(), {},
             "Please enter a Project Name and select Category to proceed.")
      .alert("Project Title already exists.", showAlert.binding(), {}, "Please change Project Title to proceed.");
}

Element allProjectsShort::body() const {
  const allProjectsShort self = *this;
  const Element startLabel = HStack({SymbolImage("list.bullet.clipboard"), Text("Start Project")})
                                 .foregroundColor(Color::blue)
                                 .font(rounded(Font::title3));
  return VStack({newProjectInput(),
                 whiteCard(Button([self] { self.startProject(); }, startLabel).buttonStyle(ButtonStyle::plain()))
                     .padding(Edge::top, 40)});
}
