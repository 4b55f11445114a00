#include "projects/DetailEntrySubProject.h"

#include "ProjectCard.h"

#include "topics/ProjectIconProvider.h"

using namespace ui;
using looks::rounded;

const projectcard::Messages DetailEntrySubProject::messages{
    .saveSucceeded = "Save successful Sub:",
    .saveNotFound = "Error: Sub Project: Detail Entry: Entry not found in entries array.",
    .archiveNotFound = "Entry not found in entries array."};

void DetailEntrySubProject::handOnSaved(const DiaryEntry& saved) const { entry.set(saved); }

void DetailEntrySubProject::SaveorUpdate() const { projectcard::SaveorUpdate(*this); }
void DetailEntrySubProject::archive() const { projectcard::archive(*this); }
void DetailEntrySubProject::unarchive() const { projectcard::unarchive(*this); }

// The name and symbol of the sub-project, and its lock: a button that opens
// and closes the card.
Element DetailEntrySubProject::titleButton(bool open) const {
  const ProjectTags tags = extractProjectTagsFromNotes(entry.get().text);
  const QString category = tags.projectTags.isEmpty() ? QString() : tags.projectTags.last();
  const QString subcategory = tags.subprojectTags.isEmpty() ? QString() : tags.subprojectTags.last();
  const QString symbol = ProjectIconProvider::shared().subprojectIcons.value(category).value(subcategory);
  const Font font = open ? Font::headline : Font::subheadline.weight(FontWeight::semibold);
  Element icon = If(!symbol.isEmpty(), looks::blueSymbol(symbol, font));
  Element name = open ? Text(tags.subprojectTitle).font(Font::headline)
                      : Text(tags.subprojectTitle).font(rounded(font));
  Element lock = open ? looks::blueSymbol("lock.open")
                      : SymbolImage("lock").foregroundColor(Color::gray);
  Element label = open ? HStack({Spacer(), icon, name, Spacer(), lock}) : HStack({icon, name, Spacer(), lock});
  const Binding<bool> flag = isSubProjectOpen;
  return Button([flag] { flag.set(!flag.get()); }, label.padding(5)).buttonStyle(ButtonStyle::plain());
}

Element DetailEntrySubProject::openCard() const {
  // The phone's 220 points hold the header only without its leading inset.
  const double inset = projectcard::onPhone() ? 0 : 16;
  std::vector<Element> header{HStack({titleButton(true)}).padding(Edge::top, 5).padding(Edge::leading, inset),
                              Spacer()};
  for (Element& button : projectcard::sizeButtons(*this)) header.push_back(button);
  const Element editorRow = HStack({projectcard::textColumn(*this), projectcard::taskColumn(*this)});
  const Element dateRow =
      HStack({projectcard::dateLine("Created:", entry.get().date, QStringLiteral("h:mm a, EEEE d MMMM"))});
  const Element rows = VStack({HStack(std::move(header)),
                               projectcard::refreshingOn(*this, editorRow, state.refreshListSub),
                               HStack({projectcard::buttonRow(*this)}), dateRow});
  return projectcard::openCardFrame(*this, HStack({rows})).padding(Edge::leading, 10);
}

Element DetailEntrySubProject::body() const {
  const Element closed =
      projectcard::cardPanel(VStack({HStack({titleButton(false)})}), entry.get().associatedColor);
  return projectcard::keepingTypedText(*this, VStack({isSubProjectOpen.get() ? openCard() : closed}));
}
