// The new-entry screen's two forms: the start choices (title, flavour
// buttons, the topic or project chooser and its bookmarks) and the event form
// (title, start, end, duration, "Done").

#include "editor/Screen1View.h"

#include "EntryTitleBinding.h"
#include "controls/Looks.h"
#include "entrytext/AttachmentLines.h"
#include "foundation/Calendar.h"
#include "foundation/MainQueue.h"
#include "projects/allProjectsShort.h"
#include "topics/allCategories.h"

using namespace ui;

QString durationLabel(int minutes) {
  if (minutes == 120) return QStringLiteral("2 hours");
  if (minutes == 60) return QStringLiteral("1 hour");
  return QStringLiteral("%1 min").arg(qint64(minutes));
}

const std::vector<int>& durationChoices() {
  static const std::vector<int> choices{15, 30, 45, 60, 120};
  return choices;
}

foundation::Date eventEnd(foundation::Date start, int minutes) {
  return foundation::Calendar::current().dateByAdding(foundation::Calendar::Component::minute, minutes, start).value_or(start);
}

// --- the event form ------------------------------------------------------------------

void Screen1View::durationChosen(const std::optional<int>& minutes) const {
  if (minutes) eventEndDate.set(eventEnd(eventStartDate.get(), *minutes));
}

void Screen1View::startChanged(const foundation::Date& start) const {
  if (const std::optional<int> minutes = selectedDuration.get()) eventEndDate.set(eventEnd(start, *minutes));
}

void Screen1View::doneWithEvent() const {
  DiaryEntry changed = entry.get();
  changed.eventEndDate = eventEndDate.get();
  entry.set(changed);
  changed.date = eventStartDate.get();
  entry.set(changed);
  selectedTopLevel.set(QStringLiteral("Event"));
  onSelectionComplete();
}

Element Screen1View::titleRow(const QString& placeholder) const {
  return HStack({Text("Title:").font(looks::rounded(Font::footnote)).foregroundColor(Color::gray),
                 TextField(placeholder, entryTitleBinding(entry))
                     .defaultFocus()
                     .padding(5)
                     .background(Color::white)
                     .cornerRadius(15)});
}

Element Screen1View::timeRow() const {
  std::vector<PickerOption<std::optional<int>>> durations{{std::nullopt, QStringLiteral("Select Duration")}};
  for (int minutes : durationChoices()) durations.push_back({minutes, durationLabel(minutes)});
  const Element pickers = VStack(HorizontalAlignment::trailing,
                                 {DatePicker("Starts:", eventStartDate.binding()).padding(verticalEdges, 5),
                                  DatePicker("Ends:", eventEndDate.binding()).padding(verticalEdges, 5)})
                              .font(looks::rounded(Font::footnote))
                              .foregroundColor(Color::gray);
  const Element box =
      HStack({pickers, Picker(QString(), selectedDuration.binding(), durations).padding(verticalEdges, 5)})
          .padding(10)
          .background(Color::white)
          .cornerRadius(15);
  return HStack({Text("When:").font(looks::rounded(Font::footnote)).foregroundColor(Color::gray), box})
      .padding(horizontalEdges, 8.5);
}

Element Screen1View::screenEvent() const {
  const Screen1View self = *this;
  const Element done =
      looks::blueButton([self] { self.doneWithEvent(); }, Text("Done").foregroundColor(Color::blue));
  return VStack({HStack({Spacer(), titleRow(QStringLiteral("Enter title")), Spacer()}), timeRow(), Spacer(), done});
}

// --- the start choices -----------------------------------------------------------------

Element Screen1View::buttonContent(const QString& imageName, const QString& text, bool isSelected) const {
  const Element symbol = SymbolImage(imageName).foregroundColor(Color::blue).font(Font::title3);
  const Element label = Text(text)
                            .foregroundColor(isSelected ? Color::blue : Color::black)
                            .font(Font::system(TextStyle::title3, FontDesign::rounded));
  if (environment().idiom == Idiom::phone) return VStack(HorizontalAlignment::center, {symbol, label});
  return HStack(VerticalAlignment::center, {symbol, label});
}

Element Screen1View::flavorButton(const QString& title, const QString& symbol, Flavor flavor) const {
  const Screen1View self = *this;
  const bool selected = selectedFlavor.get() == flavor;
  return looks::pillOverWhite(Button(
                                  [self, flavor] {
                                    self.selectedFlavor.set(flavor);
                                    if (flavor == Flavor::topic) self.projectTitle.set(QString());
                                  },
                                  buttonContent(symbol, title, selected).fixedSize())
                                  .buttonStyle(ButtonStyle::plain()),
                              selected ? Color::blue.opacity(0.2) : Color::white);
}

void Screen1View::bookmarkSelected(const Website& site, bool opensPanel) const {
  addWebPage(site.url);
  if (!opensPanel) return;
  // The panel opens only while the entry still holds this page: another entry
  // opened meanwhile, or another page picked, keeps it shut.
  const QString pageLine = webPageLine(site.url).mid(1);
  const auto references = extractedReferences;
  const auto panel = showWebPage;
  foundation::MainQueue::asyncAfter(1.0, [references, panel, pageLine] {
    if (references.get().split(u'\n').contains(pageLine)) panel.set(true);
  });
}

Element Screen1View::topicChooser(bool opensPanel) const {
  const Screen1View self = *this;
  const auto model = browserViewModel.shared();
  const Element chooser = allCategories{
      .selectedCategory = selectedCategory,
      .selectedSubcategory = selectedSubcategory,
      .selectedSubSubcategory = selectedSubSubcategory,
      .selectedTopLevel = selectedTopLevel,
      .showJournalChoices = showJournalChoices.binding(),
      .onSelectionComplete = onSelectionComplete,
      .onBookmarkSelected = [self, opensPanel](const Website& site) { self.bookmarkSelected(site, opensPanel); },
      .newBookmarkURL = newBookmarkURL,
      .bookmarks = bind(model, &BrowserViewModel::websites)};
  return VStack({chooser}).onAppear([model] { model->loadWebsites(); });
}

Element Screen1View::TopicPick() const {
  if (selectedFlavor.get() != Flavor::topic) return EmptyView();
  // A chosen category puts the chooser in its other place, where a picked
  // bookmark also opens the web-page panel; the move makes a fresh chooser.
  const bool hasCategory = selectedCategory.get().has_value();
  return If(hasCategory, topicChooser(true), topicChooser(false));
}

Element Screen1View::ProjectPick() const {
  if (selectedFlavor.get() != Flavor::project) return EmptyView();
  const Element chooser = allProjectsShort{.isProjectSelected = isProjectSelected,
                                           .projectTags = projectTags,
                                           .subprojectTags = subprojectTags,
                                           .subSubprojectTags = subSubprojectTags,
                                           .selectedProject = selectedProject,
                                           .selectedSubproject = selectedSubproject,
                                           .selectedSubSubproject = selectedSubSubproject,
                                           .projectTitle = projectTitle,
                                           .subprojectTitle = subprojectTitle,
                                           .subsubprojectTitle = subsubprojectTitle,
                                           .onSelectionComplete = onSelectionComplete};
  const bool chosen = selectedCategory.get().has_value() || selectedProject.get().has_value();
  return If(chosen, VStack({chooser}), VStack({chooser}));
}

Element Screen1View::screen0() const {
  return VStack({HStack({Spacer(), titleRow(QString()), Spacer(), flavorButton(QStringLiteral("Journal"), QStringLiteral("leaf"), Flavor::topic),
                         flavorButton(QStringLiteral("Project"), QStringLiteral("list.bullet.clipboard"), Flavor::project), Spacer()}),
                 Divider(), TopicPick().padding(5).background(Color::clear).cornerRadius(15), ProjectPick()});
}
