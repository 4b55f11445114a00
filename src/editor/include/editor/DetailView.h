#pragma once
// The entry editor: one journal entry at a time, its texts, its topic and
// project tags, its photo, web page and drawing. This type holds the editor's
// inputs and state and the operations on them (opening, saving, deleting and
// resetting an entry; the cover; the web-page panel's zoom; the drawing), and
// the views of the editing screen's labels, panels, hashtag row and buttons.
//
// Timed steps of an opening carry the opening they belong to: a step whose
// entry is no longer the open one does nothing, so one entry's lines never
// reach another's texts.

#include "assistant/JournalItem.h"

#include "appstate/DeleteTriggered.h"
#include "assistant/InteractiveSessionData.h"
#include "entrytext/TopicBlock.h"
#include "foundation/Error.h"
#include "media/SharedViewModel.h"
#include "pencil/PKCanvasView.h"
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

struct DetailView {
  using Flavor = EntryFlavor;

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
  ui::State<std::optional<QString>> selectedTopLevel{};
  ui::State<std::optional<QString>> selectedCategory{};
  ui::State<std::optional<QString>> selectedSubcategory{};
  ui::State<std::optional<QString>> selectedSubSubcategory{};
  ui::State<std::optional<QString>> selectedProject{};
  ui::State<std::optional<QString>> selectedSubproject{};
  ui::State<std::optional<QString>> selectedSubSubproject{};
  ui::State<Flavor> selectedFlavor{Flavor::blankName};
  ui::State<QStringList> tags{};

  ui::State<std::optional<JournalItem>> selectedTop{};
  ui::State<std::optional<JournalItem>> selectedSub{};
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
  ui::State<double> textEditorHeight{300};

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

  ui::State<bool> isLoadingSave{false};
  ui::State<bool> isLoading{false};
  ui::State<bool> showTagRow{false};
  ui::State<QString> tagInput{};
  ui::State<bool> showConfirmationDialog{false};
  ui::State<bool> detailViewSheet{false};
  ui::State<QColor> colorBack{QColor(Qt::gray)};
  // The opening the editor shows: bumped by every `initializeEntry`, checked
  // by its timed steps.
  ui::State<quint64> opening{0};
  // From an opening until its step that reads the entry's text.
  ui::State<bool> isOpeningPending{false};
  // The new identifier a save gave the open entry: the binding's next change,
  // to it, is no new opening. Any change of the identifier clears it.
  ui::State<QString> savedEntryID{};
  // A failed save or delete, shown in an alert with its description.
  ui::State<bool> showErrorAlert{false};
  ui::State<QString> errorMessage{};

  // The editing screen's parts built here: top labels (nothing in their
  // place while a guided-journaling mode is chosen), the hashtag row and the
  // buttons, with the alert of a failed save or delete. A change of the
  // entry's identifier opens it, all but the change a save of the open entry
  // made; the first screen loads the profile when it appears.
  ui::Element body() const;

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

  // --- opening, saving, deleting --------------------------------------------
  void initializeEntry(const DiaryEntry& entry) const;
  void SaveorUpdate() const;
  void deleteEntry() const;
  void performDeleteActions() const;
  void newEntryActionNew() const;
  void loadUserSettings() const;

  // --- cover and photos ------------------------------------------------------
  ui::Element fetchCoverImage(const photos::Asset& asset) const;
  ui::Element fetchExtraLargeThumbnail(const photos::Asset& asset) const;
  ui::Element fetchLargeThumbnail(const photos::Asset& asset) const;
  ui::Element fetchLargeThumbnailiPhone(const photos::Asset& asset) const;
  ui::Element fetchThumbnail(const photos::Asset& asset) const;

  // --- web-page panel ---------------------------------------------------------
  void applyMiniBrowserZoom() const;
  void validateMiniBrowserZoom() const;
  void switchMiniBrowserToMobileUserAgent() const;

  // --- drawing ----------------------------------------------------------------
  void convertToText() const;
  void saveDrawingToPhotos() const;
  std::optional<QImage> generateImageWithBackground() const;
  static void drawRuledBackground(QPainter& context, const QRectF& bounds);
  void toggleEraseMode() const;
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
  // The save and the deletion, with what only their success may run.
  void save(std::function<void()> afterSuccess) const;
  void remove(std::function<void()> afterSuccess) const;
  void readTags(const DiaryEntry& entry) const;
  // The cover's request for `asset`: its answer or its time-out, if still wanted.
  void requestCoverImage(const photos::Asset& asset) const;
  void runPageCheck() const;
  void handlePageCheck(const foundation::Result<QVariant>& result) const;
};

// The zoom factor as the shortest decimal that reads back to the same value,
// always with a fraction: "1.0", "1.25".
QString zoomFactorText(double scale);
QString miniBrowserZoomScript(double scale);
extern const QString miniBrowserPageCheckScript;
extern const QString phoneUserAgent;
