// The editor's frame: the content area above the embedded browser, its
// coloured card, and the handlers that keep the editor in step with the
// entry, the main tab and deletions elsewhere.

#include "editor/DetailView.h"

#include "entrytext/AttachmentLines.h"
#include "entrytext/EntryText.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "placeholders/Placeholders.h"

using namespace ui;
using foundation::logLine;
using foundation::Private;
using foundation::MainQueue::asyncAfter;

QString DetailView::browserStartPage() { return foundation::Settings::value(QStringLiteral("browserStartPageURL")); }

std::shared_ptr<const foundation::DateFormatter> DetailView::headerDateFormatter() {
  auto formatter = std::make_shared<foundation::DateFormatter>();
  formatter->setDateFormat(QStringLiteral("h.mm a, EEEE d MMMM"));
  return formatter;
}

Element DetailView::mainContent() const {
  const DetailView self = *this;
  const Element browser = BrowserView{.extractedReferences = extractedReferences,
                                      .selectedEntry = selectedEntry.binding(),
                                      .editingText = editingText,
                                      .text = text,
                                      .entry = entry,
                                      .screenNumber = screenNumber,
                                      .currentURL = currentURL.binding(),
                                      .onSelectionComplete = [self] { self.SaveorUpdate(); },
                                      .browserHelp = browserHelp.binding(),
                                      .onNewOrvel = [self] { self.newEntryForBrowserPage(); }};
  return VStack({headerContent(), browser})
      .alert(QStringLiteral("About Browser"), browserHelp.binding(),
             {AlertButton{.title = QStringLiteral("OK"),
                          .action = [self] { self.browserHelp.set(false); },
                          .isDefault = true}},
             QStringLiteral("Loads the Orvel web browser where you can surf the web and add pages to a Orvel."))
      .alert(QStringLiteral("Error"), showErrorAlert.binding(), {}, errorMessage.get())
      .onChange<int>(selectedTab.get(), [self](const int&) { self.mainTabChanged(); })
      .onChange<EntryKey>(EntryKey::of(entry.get()),
                          [self](const EntryKey& key) {
                            if (!self.isOwnEntry(key)) self.entryChanged(self.entry.get());
                          })
      .onChange<bool>(deleteTriggered->deleteTriggered.get(),
                      [self](const bool& raised) {
                        if (!raised) return;
                        self.performDeleteActions();
                        self.deleteTriggered->deleteTriggered.set(false);
                      })
      .onAppear([self] {
        if (self.screenNumber.get() == 1) self.loadUserSettings();
        if (self.onEditorAppear) self.onEditorAppear(self);
      });
}

Element DetailView::headerContent() const {
  const double minimumHeight = environment().idiom == Idiom::phone ? 350 : 400;
  return VStack({contentArea().frame(FlexibleFrame{.maxWidth = infinity, .minHeight = minimumHeight})});
}

Element DetailView::contentArea() const {
  const DetailView self = *this;
  return VStack({If(screenNumber.get() == 1, screenOneContent(), screenTwoContent())})
      .padding(Edge::leading)
      .padding(Edge::trailing, 10)
      .padding(Edge::bottom, 10)
      .background(contentBackground())
      .onTapGesture([self] {
        if (self.screenNumber.get() == 1) self.startNewEntry();
      })
      .background(Color::white)
      .cornerRadius(15)
      .padding(horizontalEdges, 10);
}

Element DetailView::contentBackground() const {
  const QString entryText = entry.get().text;
  const bool colouredByEntry =
      !categoryTags.get().isEmpty() || !projectTags.get().isEmpty() || !entryText.isEmpty();
  const Color barColor = colouredByEntry ? Color(colorBack.get()) : Color::blue.opacity(0.7);
  const Element bar = Rectangle()
                          .fill(barColor)
                          .frame(FixedFrame{.width = 6})
                          .clipShape({ShapeKind::roundedRectangle, 4});
  const auto filling = [](const Color& color) {
    return Element(color).frame(FlexibleFrame{.maxWidth = infinity, .maxHeight = infinity});
  };
  Element layer;
  if (setCover.get() && screenNumber.get() == 1 && !hasSongLine(entryText)) {
    if (const auto& photo = selectedPhoto.get())
      layer = fetchCoverImage(*photo).padding(Edge::leading, -1);
    else
      layer = filling(Color(entry.get().associatedColor).opacity(0.2));
  } else {
    layer = filling((colouredByEntry ? Color(colorBack.get()) : Color::blue).opacity(0.2));
  }
  return HStack(VerticalAlignment::center, 0, {If(!isFetchingCoverImage.get(), bar), ZStack({layer})});
}

void DetailView::entryChanged(const DiaryEntry& shown) const {
  ownEntries.set({});
  initializeEntry(shown);
  const DetailView self = *this;
  asyncAfter(0.1, [self] {
    self.isProjectSelected.set(false);
    asyncAfter(0.1, [self] {
      self.readTags(self.entry.get());
      // The opening emptied the project titles: only now that the entry's
      // project lines are read again does an entry of a project open its
      // reminders.
      if (!self.projectTitle.get().isEmpty()) self.isProjectListon.set(true);
      asyncAfter(0.1, [self] { self.hasPhotos(); });
    });
  });
}

void DetailView::mainTabChanged() const {
  // A fresh entry with nothing written in it stays out of the calendar.
  if (!entry.get().calendarEvent && composedText().isEmpty()) return;
  SaveorUpdate();
}

void DetailView::startNewEntry() const {
  showCategoryRowSide.set(true);
  if (newEntryAction) newEntryAction();
  selectedCategory.set(std::nullopt);
  selectedProject.set(std::nullopt);
}

void DetailView::newEntryForBrowserPage() const {
  screenNumber.set(1);
  startNewEntry();
  const DetailView self = *this;
  asyncAfter(0.1, [self] {
    const QString address = self.currentURL.get();
    if (address.isEmpty()) {
      logLine("No page address for the new entry.");
      return;
    }
    // The new entry holds the page's line and nothing of the entry before.
    const QString references = webPageLine(address);
    self.editingText.set({});
    self.extractedReferences.set(references);
    logLine(Private(references));
    self.save({}, composeEntryText({}, references));
  });
}
