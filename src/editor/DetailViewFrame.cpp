// The editor's frame: the content area above the embedded browser, its
// coloured card, and the handlers that keep the editor in step with the
// entry, the main tab and deletions elsewhere.

#include "editor/DetailView.h"
#include "editor/TextEditorView.h"

#include "browser/BrowserView.h"
#include "entrytext/AttachmentLines.h"
#include "entrytext/EntryText.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/Settings.h"
#include "store/AuthorizationManager.h"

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
  const Element browser = BrowserView{.selectedEntry = selectedEntry.binding(),
                                      .entry = entry,
                                      .screenNumber = screenNumber,
                                      .currentURL = currentURL.binding(),
                                      .onSelectionComplete = [self] { self.SaveorUpdate(); },
                                      .browserHelp = browserHelp.binding(),
                                      .onNewOrvel = [self] { self.newEntryForBrowserPage(); },
                                      .addToEntry = [self](EntryAddition addition) {
                                        self.addToEntry(std::move(addition));
                                      }};
  return wayOutAlert(VStack({headerContent(), browser}), wayOut.binding())
      .alert(QStringLiteral("About Browser"), browserHelp.binding(),
             {AlertButton{.title = QStringLiteral("OK"),
                          .action = [self] { self.browserHelp.set(false); },
                          .isDefault = true}},
             QStringLiteral("Loads the Orvel web browser where you can surf the web and add pages to a Orvel."))
      .alert(QStringLiteral("Error"), showErrorAlert.binding(), {}, errorMessage.get())
      .onChange<int>(selectedTab.get(), [self](const int&) { self.mainTabChanged(); })
      .onChange<EntryKey>(entry.part(EntryKey::of),
                          [self](const EntryKey& key) {
                            if (!self.isOwnEntry(key)) self.entryChanged(self.entry.get());
                          })
      .onReceive<std::vector<DiaryEntry>>(AuthorizationManager::shared()->entries.publisher(),
                                          [self](const std::vector<DiaryEntry>& listed) { self.storeRefreshed(listed); })
      .onChange<bool>(deleteTriggered->deleteTriggered.get(),
                      [self](const bool& raised) {
                        if (!raised) return;
                        self.performDeleteActions();
                        self.deleteTriggered->deleteTriggered.set(false);
                      })
      .onAppear([self] {
        if (self.screenNumber.get() == 1) self.loadUserSettings();
        self.adoptShownEntry();
        self.attachToSwitch();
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
  const QString entryText = entry.part(&DiaryEntry::text);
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
      layer = filling(Color(entry.part(&DiaryEntry::associatedColor)).opacity(0.2));
  } else {
    layer = filling((colouredByEntry ? Color(colorBack.get()) : Color::blue).opacity(0.2));
  }
  return HStack(VerticalAlignment::center, 0, {If(!isFetchingCoverImage.get(), bar), ZStack({layer})});
}

void DetailView::entryChanged(const DiaryEntry& shown) const {
  // The binding has moved on, but the texts are still the last entry's:
  // what was typed in them is saved under that entry, unless the entry was
  // just saved elsewhere with them.
  if (!isOpenEntrySavedElsewhere(shown)) keepTypedTexts([](bool) {}, WhenRefused::keepAsNew);
  initializeEntry(shown);
  const DetailView self = *this;
  const quint64 opening = owner.get().opening;
  asyncAfter(0.1, [self, opening] {
    if (!self.owns(opening)) return;
    self.isProjectSelected.set(false);
    asyncAfter(0.1, [self, opening] {
      if (!self.owns(opening)) return;
      self.readTags(self.entry.get());
      // The opening emptied the project titles: only now that the entry's
      // project lines are read again does an entry of a project open its
      // reminders.
      if (!self.projectTitle.get().isEmpty()) self.isProjectListon.set(true);
      asyncAfter(0.1, [self, opening] {
        if (self.owns(opening)) self.hasPhotos();
      });
    });
  });
}

void DetailView::mainTabChanged() const { keepTypedTexts([](bool) {}, WhenRefused::sayWhy); }

void DetailView::startNewEntry() const {
  showCategoryRowSide.set(true);
  openNewEntry();
  selectedCategory.set(std::nullopt);
  selectedProject.set(std::nullopt);
}

void DetailView::openNewEntry() const {
  const DetailView self = *this;
  keepTypedTexts(
      [self](bool kept) {
        if (kept && self.newEntryAction) self.newEntryAction();
      },
      WhenRefused::offerWayOut);
}

void DetailView::newEntryForBrowserPage() const {
  screenNumber.set(1);
  const quint64 before = owner.get().opening;
  startNewEntry();
  const DetailView self = *this;
  asyncAfter(0.1, [self, before] {
    // The new entry has not replaced the open one (its save was refused).
    if (self.owns(before)) return;
    const QString address = self.currentURL.get();
    if (address.isEmpty()) {
      logLine("No page address for the new entry.");
      return;
    }
    // The new entry holds the page's line and nothing of the entry before,
    // once its opening has read it.
    self.whenOpened([self, address] {
      const QString references = webPageLine(address);
      const QString composed = composeEntryText({}, references);
      const SplitEntryText split = splitForEditor(composed, {});
      self.editingText.set(split.editingText);
      self.extractedReferences.set(split.extractedReferences);
      logLine(Private(references));
      self.save({}, composed);
    });
  });
}
