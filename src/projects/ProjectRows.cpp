#include "projects/ProjectsView.h"

#include "projects/DetailEntryProject.h"
#include "projects/DetailEntrySubProject.h"

#include "controls/Looks.h"

using namespace ui;

namespace {

// Panels of the row: on the grouped background at 0.4 over white.
Element grouped(Element content) {
  return content.background(Color::systemGroupedBackground.opacity(0.4)).background(Color::white);
}

bool flagOf(const OpenStates& states, const QString& key, bool absent) {
  const auto found = states.find(key);
  return found == states.end() ? absent : found->second;
}

} // namespace

// The row stays built while another main tab is chosen (the tab view hides
// the page), so its cards keep what was typed when the tab changes.
Element ProjectsView::displayProjectRow(const QString& project) const {
  const std::shared_ptr<const Entries> shown = entries.shared();
  const ProjectRowEntries row =
      projectRowEntries(*shown, index->read(shown), project,
                        isShowArchives.get() ? ArchiveState::archived : ArchiveState::active,
                        subProjectOpenStates.get());
  // The open half scrolls with the whole row (the tab scrolls it both
  // ways): a scroll view of its own inside that one could not be scrolled
  // to its end.
  const ProjectCardInputs cards = cardInputs();
  const Element open = HStack(VerticalAlignment::center, {displayEntries(row.open, project, cards)})
                           .padding(Edge::bottom)
                           .padding(horizontalEdges);
  return VStack(HorizontalAlignment::leading,
                {HStack(VerticalAlignment::center, {displayEntries(row.closed, project, cards), open})})
      .padding(5)
      .background(Color::white)
      .cornerRadius(15)
      .padding(5)
      .padding(Edge::bottom, -10);
}

Element ProjectsView::displayEntries(const ProjectRowHalf& half, const QString& project,
                                     const ProjectCardInputs& cards) const {
  const Entries& shown = entries.get();
  const bool archived = isShowArchives.get();
  std::vector<Element> row;
  for (size_t at : half.projectEntries) row.push_back(projectCard(shown[at], project, cards).id(shown[at].id));
  // The column takes the sub-project cards of this half while it shows;
  // without it they stand in the strip.
  const bool stripShown = flagOf(showSubProjectsState.get(), project, true);
  static const std::vector<size_t> none;
  const std::vector<size_t>& stripCards = half.hasClosedEntry ? none : half.subprojectEntries;
  Element container = grouped(VStack({If(stripShown, strip(stripCards, project, cards))}))
                          .cornerRadius(15)
                          .padding(Edge::leading, archived ? -30 : -20);
  Element columnAndStrip =
      HStack(VerticalAlignment::center, 0,
             {If(half.hasClosedEntry, subprojectColumn(half.subprojectEntries, project, cards)), container});
  if (!archived) columnAndStrip = columnAndStrip.frame(FlexibleFrame{.maxHeight = 600});
  row.push_back(columnAndStrip);
  const Element laidOut = HStack(VerticalAlignment::center, 0, std::move(row));
  return archived ? laidOut : VStack({laidOut});
}

Element ProjectsView::subprojectColumn(const std::vector<size_t>& entriesShown, const QString& project,
                                       const ProjectCardInputs& cards) const {
  const Entries& shown = entries.get();
  const bool archived = isShowArchives.get();
  const ProjectsView self = *this;
  const Element header = HStack({looks::blueSymbol("clipboard", Font::subheadline),
                                 Text("Sub-Projects").font(looks::rounded(Font::subheadline.weight(FontWeight::semibold)))});
  std::vector<Element> list;
  for (size_t at : entriesShown)
    list.push_back(subprojectCard(shown[at], project, cards).id(shown[at].id).padding(Edge::bottom, -10).padding(Edge::trailing, 10));
  if (!archived)
    // Its own identity keeps the form's popover open while cards join the column.
    list.push_back(looks::groupedPill(HStack({HStack({addSubProjectButton(project)})}))
                       .padding(verticalEdges)
                       .id(QStringLiteral("Add Sub-Project")));
  Element scroller = ScrollView(VStack(std::move(list)));
  Element cardColumn = archived ? VStack({scroller}).frame(FlexibleFrame{.maxHeight = 240}).frame(FixedFrame{.width = 180})
                                : VStack({scroller, Spacer()}).frame(FixedFrame{.width = 180}).frame(FlexibleFrame{.maxHeight = 400});
  cardColumn = cardColumn.padding(10).background(Color::white).cornerRadius(15);
  // Hides the strip of opened sub-project cards while it shows (as it does
  // at first), shows it while hidden.
  const Element toggle = HStack({Button(
                                     [self, project] {
                                       OpenStates states = self.showSubProjectsState.get();
                                       const bool shownNow = flagOf(states, project, true);
                                       states[project] = !shownNow;
                                       self.showSubProjectsState.set(std::move(states));
                                     },
                                     looks::blueSymbol("sidebar.right"))
                                     .buttonStyle(ButtonStyle::plain())});
  Element column = grouped(VStack({header, cardColumn, toggle, Spacer()}).padding(10))
                       .cornerRadius(15)
                       .padding(5)
                       .padding(Edge::leading, -10);
  return archived ? column : column.frame(FlexibleFrame{.maxHeight = 480});
}

Element ProjectsView::strip(const std::vector<size_t>& entriesShown, const QString& project,
                            const ProjectCardInputs& cards) const {
  const Entries& shown = entries.get();
  std::vector<Element> list;
  for (size_t at : entriesShown) list.push_back(subprojectCard(shown[at], project, cards).id(shown[at].id).padding(Edge::trailing, -10));
  return grouped(HStack(VerticalAlignment::center, std::move(list))).cornerRadius(15).padding(Edge::leading, -10);
}

Binding<DiaryEntry> ProjectsView::entryBinding(const DiaryEntry& entry) const {
  const ProjectsView self = *this;
  return {[entry] { return entry; },
          [self, id = entry.id](const DiaryEntry& value) {
            Entries list = self.entries.get();
            const auto found = std::ranges::find_if(list, [&](const DiaryEntry& e) { return e.id == id; });
            if (found != list.end()) {
              *found = value;
              self.entries.set(std::move(list));
            }
            self.openEntry(value);
          }};
}

void ProjectsView::showRefusedAway(const QString& message) const {
  saveError.set(message);
  showSaveError.set(true);
}

ProjectCardInputs ProjectsView::cardInputs() const {
  const ProjectsView self = *this;
  return {.selectedTab = selectedTab,
          .selectedEntry = selectedEntry,
          .isProjectListOn = isProjectListOn.binding(),
          .showBottomRow = showBottomRow.binding(),
          .showBottomRowSum = showBottomRowSum.binding(),
          .isShowArchives = isShowArchives.binding(),
          .onReloadEntries = [self] { self.reloadEntries(); },
          .drafts = drafts.shared(),
          .onRefusedAway = [self](const QString& message) { self.showRefusedAway(message); },
          .wayOutAway = wayOut.binding()};
}

Element ProjectsView::projectCard(const DiaryEntry& entry, const QString& project,
                                  const ProjectCardInputs& cards) const {
  return DetailEntryProject{.inputs = cards, .entry = entryBinding(entry), .project = project};
}

Element ProjectsView::subprojectCard(const DiaryEntry& entry, const QString& project,
                                     const ProjectCardInputs& cards) const {
  const ProjectsView self = *this;
  const Binding<bool> open{[self, id = entry.id] { return flagOf(self.subProjectOpenStates.get(), id, false); },
                           [self, id = entry.id](const bool& value) {
                             OpenStates states = self.subProjectOpenStates.get();
                             states[id] = value;
                             self.subProjectOpenStates.set(std::move(states));
                           }};
  return DetailEntrySubProject{
      .inputs = cards, .entry = entryBinding(entry), .project = project, .isSubProjectOpen = open};
}
