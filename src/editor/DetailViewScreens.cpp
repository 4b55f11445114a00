// The editor's two screens: what a new entry is about, and the editing
// screen with its header labels, middle row (the writing column and the side
// column), font-size slider, hashtag row and buttons.

#include "editor/DetailView.h"
#include "editor/Screen1View.h"
#include "editor/TextEditorView.h"
#include "editor/TopDetailView.h"

#include "controls/LiveDateTimeView.h"
#include "controls/Looks.h"
#include "entrytext/AiConversation.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/EntryText.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"

using namespace ui;
using foundation::logLine;

// --- the first screen -------------------------------------------------------------

Element DetailView::entryHeader() const {
  const DetailView self = *this;
  return Element(TopDetailView{.screenNumber = screenNumber,
                       .setCover = setCover.binding(),
                       .showDatePicker = showDatePicker.binding(),
                       .showTextBox = showTextBox.binding(),
                       .isProjectListOn = isProjectListon,
                       .showPhotoCol = showPhotoCol,
                       .entry = entry,
                       .dateFormatter = dateFormatter,
                       .projectTitle = projectTitle.get(),
                       .categoryTags = categoryTags.get(),
                       .projectTags = projectTags.get(),
                       .loadUserSettings = [self] { self.loadUserSettings(); },
                       .containsPhotoIdentifiers = [self](const QString& in) { return self.containsPhotoIdentifiers(in); },
                       .LiveDateTimeView = [] { return Element(::LiveDateTimeView{}); }})
      .disabled(isOpening.get());
}

Element DetailView::openRow() const {
  const auto screen = screenNumber;
  const Element open = Button([screen] { screen.set(2); },
                              HStack({looks::blueSymbol(QStringLiteral("lock"), Font::subheadline),
                                      Text("Open")
                                          .foregroundColor(Color::blue)
                                          .font(Font::system(TextStyle::subheadline, FontDesign::rounded))}))
                           .buttonStyle(ButtonStyle::plain())
                           .padding(5)
                           .background(Color::white)
                           .cornerRadius(15);
  return HStack({Spacer(), If(!entry.part(&DiaryEntry::text).isEmpty(), open)});
}

Element DetailView::screenOneContent() const {
  const DetailView self = *this;
  const Element chooser = Screen1View{.text = text,
                                      .screenNumber = screenNumber,
                                      .showChoices = showChoices.binding(),
                                      .showCategoryRowSide = showCategoryRowSide,
                                      .convertOrvel = convertOrvel.binding(),
                                      .detailViewSheet = detailViewSheet.binding(),
                                      .done = done,
                                      .selectedTopLevel = selectedTopLevel.binding(),
                                      .selectedCategory = selectedCategory.binding(),
                                      .selectedSubcategory = selectedSubcategory.binding(),
                                      .selectedSubSubcategory = selectedSubSubcategory.binding(),
                                      .showCategoryRow = showCategoryRow,
                                      .isProjectSelected = isProjectSelected.binding(),
                                      .projectTags = projectTags.binding(),
                                      .subprojectTags = subprojectTags.binding(),
                                      .subSubprojectTags = subSubprojectTags.binding(),
                                      .selectedProject = selectedProject.binding(),
                                      .selectedSubproject = selectedSubproject.binding(),
                                      .selectedSubSubproject = selectedSubSubproject.binding(),
                                      .projectTitle = projectTitle.binding(),
                                      .subprojectTitle = subprojectTitle.binding(),
                                      .subsubprojectTitle = subsubprojectTitle.binding(),
                                      .extractedReferences = extractedReferences,
                                      .showWebPage = showWebPage.binding(),
                                      .newBookmarkURL = newBookmarkURL.binding(),
                                      .newEntryAction = [self] { self.openNewEntry(); },
                                      .SaveorUpdate = [self] { self.SaveorUpdate(); },
                                      .addWebPage = [self](const QString& address) { self.addWebPage(address); },
                                      .closeScreen1 = closeScreen1.binding(),
                                      .entry = entry,
                                      .onSelectionComplete = [self] { self.selectionComplete(); },
                                      .showScreenEvent = false};
  const bool cover = setCover.get();
  return VStack({HStack({Spacer(), chooser.onAppear([self] { self.selectedTopLevel.set(QStringLiteral("Journal")); })})
                     .padding(Edge::bottom, 5)
                     .padding(Edge::top, -10),
                 entryHeader()
                     .padding(Edge::top, 40)
                     .padding(Edge::leading, cover ? -1 : 0)
                     .padding(Edge::bottom, cover ? -180 : 0),
                 Spacer(), openRow()})
      .onAppear([self] { self.showChoices.set(false); });
}

void DetailView::selectionComplete() const {
  screenNumber.set(2);
  detailViewSheet.set(true);
  convertOrvel.set(false);
  done.set(false);
  showCategoryRow.set(false);
  showCategoryRowSide.set(false);
  logLine("onselection complete");
  logLine(selectedTopLevel.get().value_or(QStringLiteral("none")));
  appendChosenBlock(projectTags.get().isEmpty() ? topicBlockWriter() : projectBlockWriter());
}

// The block is chosen as it is now; the opening of the entry replaces the
// editor's texts with the entry's, and the first screen's choice may be
// cleared as it closes, so a block chosen before the opening has read its
// entry is appended once it has.
void DetailView::appendChosenBlock(const BlockWriter& write) const {
  const DetailView self = *this;
  whenOpened([self, write] {
    // Onto the texts as they are, typed words included.
    self.text.set(write(self.composedText()));
    // The block joins the reference lines now, so the save below finds it
    // whichever input the editing screen shows.
    self.updateEditingText(self.text.get());
    const quint64 opening = self.owner.get().opening;
    foundation::MainQueue::asyncAfter(1.0, [self, opening] {
      if (self.owns(opening)) self.SaveorUpdate();
    });
  });
}

void DetailView::addWebPage(const QString& address) const {
  const DetailView self = *this;
  whenOpened([self, address] {
    // One page per entry: the page line is replaced, not repeated. Reference
    // lines are joined by line feeds; none comes before the first.
    QString references = withWebPageLine(self.extractedReferences.get(), address);
    if (references.startsWith(u'\n')) references.remove(0, 1);
    self.extractedReferences.set(references);
    self.SaveorUpdate();
  });
}

// --- the editing screen -------------------------------------------------------------

Element DetailView::aiJournalBox() const {
  const std::optional<JournalItem> top = selectedTop.get();
  const std::optional<JournalItem> sub = selectedSub.get();
  const std::optional<JournalItem> subSub = selectedSubSub.get();
  Element badge;
  if (top)
    badge = HStack({SymbolImage(top->symbol).foregroundColor(Color::gray).font(Font::subheadline)})
                .padding(5)
                .background(looks::uiColor(top->color).opacity(0.2))
                .background(Color::white)
                .clipShape({ShapeKind::roundedRectangle, 15});
  const Element heading =
      HStack({headerView(QStringLiteral("fireworks"), QStringLiteral("AI Journal")), Spacer(), VStack({badge})});
  struct Level {
    const std::optional<JournalItem>& mode;
    Font symbolFont;
    Font titleFont;
    std::optional<Color> titleColor;
    double indent;
  };
  const Level levels[] = {{top, Font::subheadline, Font::subheadline, std::nullopt, 5},
                          {sub, Font::footnote, Font::footnote, Color::black, 10},
                          {subSub, Font::caption, Font::caption, Color::black, 15}};
  std::vector<Element> rows{heading};
  for (const Level& level : levels) {
    if (!level.mode) continue;
    Element title = Text(level.mode->title).font(level.titleFont);
    if (level.titleColor) title = title.foregroundColor(*level.titleColor);
    rows.push_back(HStack({looks::blueSymbol(QStringLiteral("arrow.turn.down.right"), Font::footnote),
                           looks::blueSymbol(level.mode->symbol, level.symbolFont), title})
                       .padding(Edge::leading, level.indent)
                       .padding(Edge::bottom, 2.5));
  }
  return VStack(HorizontalAlignment::leading, std::move(rows))
      .frame(FlexibleFrame{.minWidth = 120, .maxWidth = 180})
      .padding(Edge::top, 15)
      .padding(5)
      .background(Color(entry.part(&DiaryEntry::associatedColor)).opacity(0.1))
      .background(Color::white)
      .cornerRadius(15);
}

Element DetailView::fontSizeSlider() const {
  return HStack({SymbolImage(QStringLiteral("textformat.size")).font(Font::title3), Slider(fontSize.binding(), 8, 30, 1)});
}

Element DetailView::screenTwoContent() const {
  const DetailView self = *this;
  const bool phone = environment().idiom == Idiom::phone;
  Element labels;
  if (phone)
    labels = screen2topLabelsiPhone();
  else if (!selectedTop.get())
    labels = screen2topLabels();
  else
    labels = HStack({Spacer(), aiJournalBox()}).padding(Edge::top, -15);
  const bool cover = setCover.get();
  const Element header = HStack({VStack(HorizontalAlignment::leading, {entryHeader()})})
                             .padding(Edge::bottom, cover ? 0 : -20)
                             .padding(Edge::leading, cover ? -1 : 0);
  const Element middle = phone ? VStack(HorizontalAlignment::leading, {editorBox()})
                               : HStack(VerticalAlignment::top, {screen2Middle()});
  const Element closing =
      HStack({tagRow(), Spacer(), If(screenNumber.get() == 2 && !isAiOn.get(), closeButtons())});
  return VStack({labels, header, middle, fontSizeSlider(), closing})
      .onAppear([self] { self.tags.set(self.extractTagsFromNotes(self.entry.get())); })
      .onChange<bool>(isAiOn.get(), [self](const bool& on) {
        if (!on) self.SaveorUpdate();
      });
}

// --- the writing column ----------------------------------------------------------------

Element DetailView::editorBox() const {
  const Element editor = TextEditorView{.showTextBox = showTextBox.binding(),
                                        .text = text,
                                        .editingText = editingText,
                                        .isMagnified = isMagnified.binding(),
                                        .textEditorHeight = textEditorHeight.binding(),
                                        .fontSize = fontSize.binding(),
                                        .isPresentingSheet = isPresentingSheet.binding(),
                                        .setCover = setCover.binding(),
                                        .extractedReferences = extractedReferences,
                                        .isSignedIn = isSignedIn,
                                        .isAiOn = isAiOn,
                                        .selectedTop = selectedTop.binding(),
                                        .selectedSub = selectedSub.binding(),
                                        .selectedSubSub = selectedSubSub.binding(),
                                        .selectedSubSubSub = selectedSubSubSub.binding(),
                                        .modeChosen = modeChosen.binding(),
                                        .AiUsed = AiUsed,
                                        .isLoadingSave = isLoadingSave.binding(),
                                        .aiHelp = aiHelp};
  return VStack({editor})
      .disabled(isOpening.get())
      .frame(FixedFrame{.height = textEditorHeight.get()})
      .frame(FlexibleFrame{.maxWidth = infinity});
}

Element DetailView::inputToggle(const QString& symbol, const QString& title, bool active,
                                std::function<void()> action) const {
  return looks::pillOverWhite(
      HStack(
          {Button(std::move(action), HStack({SymbolImage(symbol), Text(title)}).foregroundColor(Color::blue))
               .buttonStyle(ButtonStyle::plain())}),
      active ? Color::blue.opacity(0.2) : Color::systemGroupedBackground);
}

Element DetailView::writingColumn() const {
  if (environment().idiom != Idiom::pad) return editorBox();
  const DetailView self = *this;
  const Element pencil = VStack({pencilPanel()})
                             .frame(FixedFrame{.height = CanvasHeight.get()})
                             .padding()
                             .background(Color::systemGroupedBackground.opacity(0.2))
                             .background(Color::white)
                             .clipShape({ShapeKind::roundedRectangle, 15})
                             .padding();
  const Element toggles = HStack({inputToggle(QStringLiteral("keyboard"), QStringLiteral("Keyboard"), showKeyboard.get(),
                                              [self] {
                                                self.showKeyboard.set(true);
                                                self.showPencil.set(false);
                                              }),
                                  inputToggle(QStringLiteral("applepencil.tip"), QStringLiteral("Apple Pencil"),
                                              showPencil.get(), [self] {
                                                self.showKeyboard.set(false);
                                                self.showPencil.set(true);
                                                self.showPhotoCol.set(false);
                                              })});
  return VStack({If(showKeyboard.get(), VStack({editorBox()})), If(showPencil.get(), pencil), toggles})
      .frame(FlexibleFrame{.minHeight = showWebPage.get() ? 0.0 : 400.0, .maxHeight = infinity});
}

Element DetailView::screen2Middle() const { return HStack({writingColumn(), VStack({sideColumn()})}); }
