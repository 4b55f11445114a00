#pragma once
// The entry editor: one journal entry at a time, its texts, its topic and
// project tags, its photo, web page and drawing. This type holds the editor's
// inputs and state and the operations on them (opening, saving, deleting and
// resetting an entry; the cover; the web-page panel's zoom; the drawing), and
// the views of the editing screen's labels, panels, hashtag row and buttons.
//
// One value, `owner`, says whose texts the editor holds (see EditorTexts):
// openings set it, saves check it and move it on, and every delayed step
// checks it before it writes, so one entry's lines never reach another's
// texts or file.

#include "assistant/JournalItem.h"

#include "appstate/EntryAddition.h"
#include "appstate/EntrySwitch.h"
#include "appstate/WayOut.h"

#include "appstate/DeleteTriggered.h"
#include "foundation/DateFormatter.h"
#include "assistant/InteractiveSessionData.h"
#include "entrytext/EntryText.h"
#include "entrytext/TopicBlock.h"
#include "foundation/Error.h"
#include "media/SharedViewModel.h"
#include "pencil/PKCanvasView.h"
#include "pencil/PKDrawing.h"
#include "pencil/PKTool.h"
#include "photos/Asset.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "store/UserSettings.h"
#include "ui/Views.h"
#include "webkit/WKWebView.h"

#include <QImage>
#include <QPointer>

#include <functional>
#include <optional>

class PhotoCheckerViewModel;
class QPainter;

// What makes a change of the bound entry a new opening: another entry, or
// another text. Edits of its other fields change the entry in place.
struct EntryKey {
  QString id;
  QString text;
  static EntryKey of(const DiaryEntry& entry) { return {entry.id, entry.text}; }
  bool operator==(const EntryKey&) const = default;
};

// "These texts belong to entry X, opened at version V." Each opening has its
// own number and names its entry at once; its version (the title and text it
// read, and the editor's texts they split into) comes when it completes.
// Until then the texts are nobody's: saves and chosen blocks wait for it.
struct EditorTexts {
  struct Version {
    QString title;
    QString text; // the entry's full text, as opened or last saved
    SplitEntryText split;
  };
  quint64 opening = 0;
  DiaryEntry entry; // X as opened, with the identifier its first save gave it
  std::optional<Version> version;
  bool isStored = false; // read from the calendar or saved there since
  // What the editor itself wrote into the bound entry for X: the binding's
  // change to one of these is no new opening.
  std::vector<EntryKey> written;
  // Asked for while the opening reads the entry: each step runs once it
  // has, or its `left` runs when another opening comes first.
  struct Waiting {
    std::function<void()> step;
    std::function<void()> left;
  };
  std::vector<Waiting> whenOpened;
};

// A save of the editor's texts that the calendar refused: why, and the entry
// it was to write for opening `opening`.
struct RefusedSave {
  foundation::Error error;
  DiaryEntry typed;
  quint64 opening = 0;
};

struct DetailView {
  using Flavor = EntryFlavor;
  // What a way out does when the save of the typed texts is refused: offer
  // the way out (the entry switch's ways out, New); keep them as a new entry
  // (the binding already moved to another entry, so nobody can be asked);
  // or say why and keep them in the editor (a tab change, which leaves them
  // there).
  enum class WhenRefused { offerWayOut, keepAsNew, sayWhy };

  // --- given by the creator -------------------------------------------------
  ui::Binding<QString> editingText{};
  ui::Binding<QString> extractedReferences{};
  ui::Binding<QString> extractedText{};
  ui::Binding<bool> showCategoryRow{};
  ui::Binding<bool> showCategoryRowSide{};
  ui::Binding<bool> showPhotoCol{};
  ui::Binding<bool> isProjectListon{};
  ui::Binding<bool> newPhotoOrvel{};
  ui::Binding<bool> showOrvel{}; // kept for the creator; the editor leaves it alone
  ui::Binding<bool> showRightColumn{};
  ui::Binding<int> selectedTab{};
  ui::Binding<int> screenNumber{};
  ui::Binding<bool> done{};
  std::function<void()> newEntryAction = {};
  ui::Binding<DiaryEntry> entry{};
  std::shared_ptr<AuthorizationManager> authManager = AuthorizationManager::shared();
  std::shared_ptr<SharedViewModel> sharedViewModel = std::make_shared<SharedViewModel>();
  std::shared_ptr<PhotoCheckerViewModel> photoChecker{};
  std::function<void()> onSave = {};
  ui::Binding<QString> text{};
  ui::Binding<int> previousTab{};
  ui::Binding<bool> isSignedIn{};
  ui::Binding<bool> showSignInPopover{};
  ui::Binding<bool> isWake{};
  ui::Binding<QString> newQuestion{};
  ui::Binding<bool> isAiOn{};
  std::shared_ptr<InteractiveSessionData> sessionData = std::make_shared<InteractiveSessionData>();
  std::function<void()> onSelectionComplete = {};
  ui::Binding<bool> aiHelp{}; // set to have the creator explain Wake AI
  ui::Binding<bool> AiUsed{};
  // Unset by the main screen; runs after a deletion.
  std::function<void()> onDelete = {};
  // Receives the mounted editor when it appears, so the creator can bind the
  // editor's own operations (the main screen hands `newEntryActionNew()` to
  // the Today sidebar).
  std::function<void(const DetailView&)> onEditorAppear = {};
  // Raised by the entry cards after a deletion elsewhere: the editor runs its
  // delete actions and lowers it.
  ui::EnvironmentObject<DeleteTriggered> deleteTriggered{};

  // --- the editor's own state -----------------------------------------------
  ui::State<UserSettings> userSettings{};

  ui::State<QStringList> topLevelTags{};
  ui::State<QStringList> categoryTags{};
  ui::State<QStringList> subcategoryTags{};
  ui::State<QStringList> subSubcategoryTags{};
  ui::State<QStringList> projectTags{};
  ui::State<QStringList> subprojectTags{};
  ui::State<QStringList> subSubprojectTags{};
  ui::State<QString> projectTitle{};
  ui::State<QString> subprojectTitle{};
  ui::State<QString> subsubprojectTitle{};
  ui::State<bool> isProjectSelected{false};
  ui::State<std::optional<QString>> selectedTopLevel{QStringLiteral("Journal")};
  ui::State<std::optional<QString>> selectedCategory{};
  ui::State<std::optional<QString>> selectedSubcategory{};
  ui::State<std::optional<QString>> selectedSubSubcategory{};
  ui::State<std::optional<QString>> selectedProject{};
  ui::State<std::optional<QString>> selectedSubproject{};
  ui::State<std::optional<QString>> selectedSubSubproject{};
  ui::State<Flavor> selectedFlavor{Flavor::topic};
  ui::State<QStringList> tags{};

  ui::State<std::optional<JournalItem>> selectedTop{};
  ui::State<std::optional<JournalItem>> selectedSub{};
  ui::State<std::optional<JournalItem>> selectedSubSub{};
  ui::State<std::optional<JournalItem>> selectedSubSubSub{};
  ui::State<bool> modeChosen{false};
  ui::State<bool> guidedJournal{false};

  ui::State<std::optional<QString>> WebPageURL{};
  ui::State<bool> showWebPage{false};
  ui::State<std::optional<photos::Asset>> selectedPhoto{};
  ui::State<std::optional<QImage>> fetchedCoverImage{};
  ui::State<bool> isFetchingCoverImage{false};
  ui::State<bool> showCoverImageError{false};
  // The asset of the latest cover request: only its answer is kept.
  ui::State<QString> coverAssetIdentifier{};
  ui::State<bool> setCover{false};
  ui::State<bool> showLargePhoto{false};
  ui::State<double> textEditorHeight{300};
  ui::State<double> CanvasHeight{700};
  ui::State<double> fontSize{18};
  ui::State<bool> isMagnified{false};
  ui::State<bool> isPresentingSheet{false};
  ui::State<bool> showTextBox{true};
  ui::State<bool> showDatePicker{false};

  // The first screen's choices, handed to the new-entry screen.
  ui::State<bool> showChoices{false};
  ui::State<bool> closeScreen1{false};
  ui::State<bool> convertOrvel{false};
  ui::State<QString> newBookmarkURL{};

  // The web-page panel's sizes and the embedded browser below the screens.
  ui::State<double> webpageDetailWidth{220};
  ui::State<double> webpageDetailHeight{200};
  ui::State<bool> isWebpageDetailMagnifiedHeight{false};
  ui::State<bool> isWebpageDetailWidened{false};
  ui::State<bool> miniBrowserSheet{false};
  ui::State<bool> browserHelp{false};
  ui::State<QString> currentURL{browserStartPage()};
  ui::State<std::optional<DiaryEntry>> selectedEntry{};

  // The reminders panel's task list.
  ui::State<bool> refreshList{false};
  ui::State<bool> refreshListSub{false};
  ui::State<bool> showBottomRow{true};
  ui::State<bool> showBottomRowSum{false};

  ui::State<double> miniBrowserZoomScale{1.0};
  ui::State<bool> miniBrowserIsMobile{false};
  ui::State<QPointer<webkit::WKWebView>> miniBrowserWebView{};

  // Owned by the editor's state and kept while its node lives: a screen that
  // shows it must not hand it to a node that deletes its widget.
  ui::StateObject<pencil::PKCanvasView> canvasView{};
  ui::State<bool> showKeyboard{true};
  ui::State<bool> showPencil{false};
  ui::State<bool> hasUnsavedChanges{false};
  ui::State<bool> isEraseMode{false};
  ui::State<pencil::PKTool> currentTool{defaultPen()};
  ui::State<double> strokeThickness{5.0};
  // Drawings taken off the canvas by "Clear", the latest last.
  ui::State<std::vector<pencil::PKDrawing>> drawingHistory{};
  ui::State<bool> showConfirmationDialogiPad{false};

  ui::State<bool> isLoadingSave{false};
  ui::State<bool> isLoading{false};
  ui::State<bool> showTagRow{false};
  ui::State<QString> tagInput{};
  ui::State<bool> showConfirmationDialog{false};
  ui::State<bool> detailViewSheet{false};
  ui::State<QColor> colorBack{QColor(Qt::gray)};
  // The entry header's date: "h.mm a, EEEE d MMMM" in the user's locale.
  std::shared_ptr<const foundation::DateFormatter> dateFormatter = headerDateFormatter();
  // Whose texts the editor holds.
  ui::State<EditorTexts> owner{};
  // From an opening until it has read its entry: the title and the text take
  // no typing then, as the read replaces them.
  ui::State<bool> isOpening{false};
  // The editor's keeper on the entry switch, owned by its node.
  ui::StateObject<EntrySwitch::Keeper> switchKeeper{};
  std::shared_ptr<EntrySwitch> entrySwitch = EntrySwitch::shared();
  // A failed save or delete, shown in an alert with its description.
  ui::State<bool> showErrorAlert{false};
  ui::State<QString> errorMessage{};
  // The way out of a refused save, while its alert shows.
  ui::State<std::shared_ptr<WayOut>> wayOut{};

  // The frame: the content area (the first or the editing screen) above the
  // embedded browser, with the alerts of the browser's help and of a failed
  // save or delete. A change of the entry's identifier or text opens it
  // (not one the editor's own save made); the first screen loads the profile
  // when it appears.
  ui::Element body() const { return mainContent(); }
  ui::Element mainContent() const;
  ui::Element headerContent() const;
  ui::Element contentArea() const;
  ui::Element screenOneContent() const;
  ui::Element screenTwoContent() const;
  ui::Element screen2Middle() const;
  ui::Element sideColumn() const;

  // The start page of the embedded browser (setting `browserStartPageURL`).
  static QString browserStartPage();
  static std::shared_ptr<const foundation::DateFormatter> headerDateFormatter();

  // --- reading and writing the entry's lines --------------------------------
  void updateEditingText(const QString& from) const;
  QStringList extractTagsFromNotes(const DiaryEntry& entry) const;
  void extractCategoryTagsFromNotes(const DiaryEntry& entry) const;
  void extractProjectTagsFromNotes(const DiaryEntry& entry) const;
  QStringList parsePhotoIdentifiers(const QString& from) const;
  bool containsPhotoIdentifiers(const QString& in) const;
  bool containsWebPageIdentifiers(const QString& in) const;
  QString extractedSelectedTop() const;
  QString extractedSelectedTopSymbol() const;
  QString extractedSelectedSub() const;
  QString extractedSelectedSubSymbol() const;
  void hasPhotos() const;
  void appendToText() const;
  void appendProjectToText() const;
  // The chosen topic or project block as it is now, to append to a text later.
  using BlockWriter = std::function<QString(const QString&)>;
  BlockWriter topicBlockWriter() const;
  BlockWriter projectBlockWriter() const;

  // --- opening, saving, deleting --------------------------------------------
  void initializeEntry(const DiaryEntry& entry) const;
  void SaveorUpdate() const;
  void deleteEntry() const;
  void performDeleteActions() const;
  void newEntryActionNew() const;
  void loadUserSettings() const;
  // The first screen's choice is made: the editing screen, the chosen block
  // in the texts, a save a second later.
  void selectionComplete() const;
  // Appends the chosen block to the texts once the opening has read them,
  // and saves it a second later if the texts are still that entry's.
  void appendChosenBlock(const BlockWriter& write) const;
  // The new-entry screen's bookmark: the entry's one page line, then a save.
  void addWebPage(const QString& address) const;
  // A line added from outside the editor (a song, a photo, a web page): it
  // joins the open entry's reference lines once the opening has read them,
  // and is saved through `save` under the entry the texts belong to.
  void addToEntry(EntryAddition addition) const;
  // Saves the texts when they differ from what was opened (title or text),
  // through the same save as "Save"; answers whether they are kept.
  void keepTypedTexts(EntrySwitch::Answer answer, WhenRefused whenRefused) const;
  bool hasTypedTexts() const;
  // The journal store's refreshed list: a newer version of the open entry
  // is shown when nothing was typed in it.
  void storeRefreshed(const std::vector<DiaryEntry>& listed) const;
  // The embedded browser's new entry for the page it shows.
  void newEntryForBrowserPage() const;
  // The entry header's and the content area's new entry.
  void startNewEntry() const;

  // --- cover and photos ------------------------------------------------------
  ui::Element fetchCoverImage(const photos::Asset& asset) const;
  ui::Element fetchExtraLargeThumbnail(const photos::Asset& asset) const;
  ui::Element fetchLargeThumbnail(const photos::Asset& asset) const;
  ui::Element fetchLargeThumbnailiPhone(const photos::Asset& asset) const;
  ui::Element fetchThumbnail(const photos::Asset& asset) const;

  // --- web-page panel ---------------------------------------------------------
  void fetchWebPage() const;
  // The reminder list of the entry's project path: P, P/S or P/S/Q.
  ui::Binding<QString> remindersListTitle() const;
  void applyMiniBrowserZoom() const;
  void validateMiniBrowserZoom() const;
  void switchMiniBrowserToMobileUserAgent() const;

  // --- drawing ----------------------------------------------------------------
  void convertToText() const;
  void saveDrawingToPhotos() const;
  std::optional<QImage> generateImageWithBackground() const;
  static void drawRuledBackground(QPainter& context, const QRectF& bounds);
  void toggleEraseMode() const;
  void saveDrawing() const;
  void undoDrawing() const;
  void clearDrawing() const;
  static pencil::PKTool defaultPen(double width = 5.0);

  // --- views ------------------------------------------------------------------
  bool isAIJournal() const;
  ui::Element aiJournalView() const;
  ui::Element AiLabels() const;
  ui::Element tagRow() const;
  ui::Element closeButtons() const;
  ui::Element screen2topLabels() const;
  ui::Element screen2topLabelsiPhone() const;
  ui::Element screens2and3withCategoryTags() const;
  ui::Element screens2and3withProjectTags() const;
  ui::Element screens2and3withEvent() const;
  ui::Element headerView(const QString& icon, const QString& title) const;
  ui::Element decorativeIconView() const;
  ui::Element journalView() const;
  ui::Element journalHeaderView() const;

private:
  void showJournalsTab() const { selectedTab.set(1); }
  void showProjectsTab() const { selectedTab.set(2); }
  void showError(const foundation::Error& error) const;
  // The save and the deletion, with what only their success (or a failed
  // save) may run. The save stores `composed`, else the texts composed, under
  // the entry the texts belong to; it waits for an opening that has not read
  // its entry yet. A refusal shows the error alert, unless `afterFailure`
  // takes it.
  void save(std::function<void()> afterSuccess, std::optional<QString> composed = std::nullopt,
            std::function<void(const RefusedSave&)> afterFailure = {}) const;
  // The refused texts saved as a new entry beside their entry; until it
  // answers, and from then on once it is saved, they count as kept.
  void keepAsNewEntry(const RefusedSave& refused, WayOut::Saved saved) const;
  void offerWayOut(const RefusedSave& refused, EntrySwitch::Answer answer) const;
  // The texts of opening `opening` as they stand count as kept from now on
  // (kept elsewhere, discarded, or their entry deleted): no way out saves
  // them. Answers the version they count as kept against before.
  std::optional<EditorTexts::Version> forgetTypedTexts(quint64 opening) const;
  // A save that failed: the texts of opening `opening` count against the
  // version they did before it.
  void putVersionBack(quint64 opening, const std::optional<EditorTexts::Version>& before) const;
  QString composedText() const;
  // Runs `step` now if the opening has read the entry, else once it has;
  // `left` instead when another opening comes before.
  void whenOpened(std::function<void()> step, std::function<void()> left = {}) const;
  // Whether the owner is still the one of opening `opening`.
  bool owns(quint64 opening) const { return owner.get().opening == opening; }
  void openingRead(quint64 opening, const DiaryEntry& read) const;
  void rememberWritten(const DiaryEntry& written) const;
  bool isOwnEntry(const EntryKey& key) const;
  void entryChanged(const DiaryEntry& shown) const;
  // The open entry, saved elsewhere in the application with the editor's
  // texts (as the music strip does): the calendar holds `shown` as it is.
  bool isOpenEntrySavedElsewhere(const DiaryEntry& shown) const;
  // The new entry of the main screen, once the open entry's texts are kept.
  void openNewEntry() const;
  // The editing screen's "New Orvel" once its save is made: a second later
  // the first screen, and a new entry once what was typed since is kept.
  void startNewAfterSave(quint64 opening) const;
  // "New Orvel" once the way out of the refused save of entry `left` was
  // taken: the choice stands, so the first screen and a new entry come at
  // once, with nothing saved again, unless another entry was opened since.
  void startNewAfterWayOut(const QString& left) const;
  void showFirstScreen() const;
  void closeSidePanels() const;
  void attachToSwitch() const;
  // The entry bound when the editor appears, before any opening (the first
  // start's new entry): its texts are the ones shown, so what is typed into
  // them is kept as into any other.
  void adoptShownEntry() const;
  void mainTabChanged() const;
  ui::Element contentBackground() const;
  ui::Element entryHeader() const;
  ui::Element openRow() const;
  ui::Element fontSizeSlider() const;
  ui::Element aiJournalBox() const;
  ui::Element editorBox() const;
  ui::Element writingColumn() const;
  ui::Element inputToggle(const QString& symbol, const QString& title, bool active,
                          std::function<void()> action) const;
  ui::Element pencilPanel() const;
  ui::Element remindersPanel() const;
  ui::Element panelButton(const QString& symbol, const QString& title, std::function<void()> action) const;
  ui::Element photoPanel() const;
  ui::Element photoButton() const;
  ui::Element largePhoto() const;
  ui::Element webPagePanel() const;
  ui::Element webPageButton() const;
  void remove(std::function<void()> afterSuccess) const;
  void readTags(const DiaryEntry& entry) const;
  // The cover's request for `asset`: its answer or its time-out, if still wanted.
  void requestCoverImage(const photos::Asset& asset) const;
  void runPageCheck() const;
  void handlePageCheck(const foundation::Result<QVariant>& result) const;
};

QString miniBrowserZoomScript(double scale);
extern const QString miniBrowserPageCheckScript;
