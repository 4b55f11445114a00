#include "projects/allProjectsShortProjectTab.h"

#include "FormPieces.h"

#include "entrytext/ProjectBlock.h"
#include "entrytext/ReferenceLines.h"
#include "entrytext/Uniqued.h"
#include "store/AuthorizationManager.h"
#include "topics/ProjectIconProvider.h"

#include "foundation/Log.h"

using namespace ui;
using foundation::logLine;
using looks::rounded;
using projectforms::whiteCard;

SymbolTables allProjectsShortProjectTab::defaultSubprojectIcons() {
  return ProjectIconProvider::shared().subprojectIcons;
}

void allProjectsShortProjectTab::extractProjectTitlesAll() const {
  entries.set(AuthorizationManager::shared()->entries.get());
  logLine("Loaded entries: ", QString::number(entries.get().size()));
  ProjectTagItems items;
  for (const DiaryEntry& entry : entries.get()) appendProjectTagItems(entry.text, items);
  // The first category the entries give a title wins the grid's look-up.
  projectTags.set(uniqued(items.projectTags));
  subprojectTags.set(uniqued(items.subprojectTags));
  subSubprojectTags.set(uniqued(items.subSubprojectTags));
}

QString allProjectsShortProjectTab::parentCategory() const {
  const std::optional<QString> parent = selectedProject.get();
  if (!parent) return {};
  for (const QString& item : projectTags.get()) {
    const QStringList parts = item.split(u':', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first() == *parent) return parts.last();
  }
  return {};
}

void allProjectsShortProjectTab::selectCategory(const QString& name) const {
  projectTag.set(parentCategory());
  subprojectTag.set(name);
  isProjectSelected.set(true);
  selectedIcon.set(name);
}

void allProjectsShortProjectTab::done() const {
  const std::optional<QString> icon = selectedIcon.get();
  // Line breaks would end the title's reference line early.
  const QString title = singleLineValue(subprojectTitle.get());
  if (!icon || title.isEmpty()) {
    logLine("No icon selected");
    showIconAlert.set(true);
    return;
  }
  logLine("Adding new project");
  selectedSubproject.set(title);
  subprojectTags.set(subprojectTags.get() + QStringList{title + u':' + *icon});
  isProjectSelected.set(true);
  if (onSelectionComplete) onSelectionComplete();
}

Element allProjectsShortProjectTab::categoryGrid() const {
  const Element noIcons = Text("No icons available");
  if (!selectedProject.get()) return noIcons;
  const auto level = subprojectIcons.constFind(parentCategory());
  if (level == subprojectIcons.constEnd()) return noIcons;
  const allProjectsShortProjectTab self = *this;
  return projectforms::categoryTiles(*level, selectedIcon.get(), Font::caption,
                                     [self](const QString& name) { self.selectCategory(name); });
}

Element allProjectsShortProjectTab::newSubprojectInput() const {
  const allProjectsShortProjectTab self = *this;
  const Element titleRow = HStack({SymbolImage("clipboard").foregroundColor(Color::blue).font(Font::headline),
                                   Text("New Sub-Project").font(rounded(Font::headline))});
  const Element nameCard =
      whiteCard(VStack(HorizontalAlignment::leading,
                       {projectforms::nameField("Type Sub-Project Name...", subprojectTitle, 1)}));
  const Element categoryCard = whiteCard(VStack(
      HorizontalAlignment::leading,
      {Text("Select Category").font(rounded(Font::subheadline)).padding(Edge::leading, 10).padding(Edge::top, 5),
       HStack({Spacer(), ScrollView(HStack({categoryGrid()}).padding(Edge::bottom, 10), Axis::horizontal), Spacer()})}));
  const Element formBox = VStack({titleRow, Divider(), nameCard, categoryCard})
                              .padding(10)
                              .frame(FlexibleFrame{.maxWidth = 400});
  const Element doneRow = looks::blueButton(
      [self] { self.done(); }, Text("Done").foregroundColor(Color::blue).font(rounded(Font::body)));
  return VStack({formBox, doneRow})
      .alert("Sub-Project form incomplete", showIconAlert.binding(), {},
             "Please enter a Sub-Project Name and select Category to proceed.");
}

Element allProjectsShortProjectTab::body() const {
  const allProjectsShortProjectTab self = *this;
  return whiteCard(VStack({If(!selectedSubproject.get().has_value(), newSubprojectInput())}))
      .padding(10)
      .padding(Edge::bottom)
      .onAppear([self] {
        self.selectedProject.set(std::nullopt);
        self.selectedSubproject.set(std::nullopt);
        self.selectedSubSubproject.set(std::nullopt);
        self.extractProjectTitlesAll();
      });
}
