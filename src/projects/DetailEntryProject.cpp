#include "projects/DetailEntryProject.h"

#include "ProjectCard.h"

#include "topics/ProjectIconProvider.h"

using namespace ui;
using looks::rounded;

const projectcard::Messages DetailEntryProject::messages{.saveSucceeded = "Save successful Not Sub:",
                                                         .saveNotFound = "Error: Entry not found in entries array.",
                                                         .archiveNotFound = "Error: Entry not found in entries array."};

void DetailEntryProject::handOnSaved(const DiaryEntry&) const {
  if (inputs.onReloadEntries) inputs.onReloadEntries();
}

void DetailEntryProject::restorePressed() { foundation::logLine("unarchive button pressed"); }
void DetailEntryProject::taskListRefreshed() { foundation::logLine("refreshlist"); }

void DetailEntryProject::SaveorUpdate() const { projectcard::SaveorUpdate(*this); }
void DetailEntryProject::archive() const { projectcard::archive(*this); }
void DetailEntryProject::unarchive() const { projectcard::unarchive(*this); }

Element DetailEntryProject::headerRow() const {
  const ProjectTags tags = extractProjectTagsFromNotes(entry.get().text);
  const QString category = tags.projectTags.isEmpty() ? QString() : tags.projectTags.last();
  const QString symbol = ProjectIconProvider::shared().projectIcons.value(category);
  const Font titleFont = Font::title2.weight(FontWeight::semibold);
  Element title = HStack({HStack({If(!symbol.isEmpty(), looks::blueSymbol(symbol, titleFont)),
                                  Text(project).font(rounded(titleFont))})
                              .padding(Edge::top, 10)
                              .padding(horizontalEdges)})
                      .padding(Edge::bottom, 5)
                      .padding(horizontalEdges);
  std::vector<Element> row{title, Spacer()};
  for (Element& button : projectcard::sizeButtons(*this)) row.push_back(button);
  return HStack(std::move(row));
}

Element DetailEntryProject::datesBlock() const {
  const QString pattern = QStringLiteral("HH:mm, dd MMM ''yy");
  const DiaryEntry shown = entry.get();
  Element modified;
  if (const eventkit::EventPtr event = AuthorizationManager::shared()->eventStore().eventWithIdentifier(shown.id)) {
    if (const auto date = event->lastModifiedDate()) modified = projectcard::dateLine("Modified:", *date, pattern);
  } else {
    modified = Text("No Last Modified Date").font(Font::footnote).foregroundColor(Color::red);
  }
  return VStack({HStack({projectcard::dateLine("Created:", shown.date, pattern)}), modified})
      .padding(Edge::leading, 10);
}

Element DetailEntryProject::body() const {
  const Element editorRow = HStack({projectcard::textColumn(*this), projectcard::taskColumn(*this)});
  const Element bottom = VStack({projectcard::buttonRow(*this), datesBlock()});
  const Element rows = VStack({headerRow(), projectcard::refreshingOn(*this, editorRow, state.refreshList), bottom});
  // Leaving the screen (another project, the archives switch) saves what
  // was typed too.
  const DetailEntryProject self = *this;
  return projectcard::keepingTypedText(*this, VStack({projectcard::openCardFrame(*this, HStack({rows}))}))
      .onDisappear([self] { projectcard::saveIfEdited(self); });
}
