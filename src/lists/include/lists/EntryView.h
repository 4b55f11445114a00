#pragma once
// The entry card: one journal entry in a list. An event shows a top row of
// badges and chips, its date line and title, its photo row with the text
// without reference lines, a cover photo, its hashtags as search chips, its
// web page in a panel, and delete; a reminder shows a compact card with its
// completion circle.
//
// Its behaviour and most of its rows are the ones the journal browser's card
// runs too (lists/CardBehaviour.h).

#include "lists/CardText.h"

#include "appstate/DeleteTriggered.h"
#include "eventkit/EventStore.h"
#include "media/AppStatePhoto.h"
#include "media/PhotoCheckerViewModel.h"
#include "photos/Asset.h"
#include "store/AppState.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <QImage>

#include <functional>
#include <memory>
#include <optional>

struct EntryView {
  // --- given by the creator, in the initialiser's order ---------------------
  std::shared_ptr<eventkit::EventStore> eventStore;
  ui::Binding<std::optional<DiaryEntry>> selectedEntry{};
  ui::Binding<DiaryEntry> entry{};
  ui::ObservedObject<AuthorizationManager> authManager{AuthorizationManager::shared()};
  std::function<void()> onDelete = {};
  bool isSelected = false;
  ui::Binding<bool> isNoteIcon{};
  ui::Binding<bool> isReminderOn{};
  ui::Binding<bool> isPhotoOn{};    // kept for the creator
  ui::Binding<bool> isCalendarOn{}; // kept for the creator
  ui::Binding<bool> isFolderOn{};   // kept for the creator
  ui::Binding<bool> isTextOn{};     // kept for the creator
  ui::Binding<bool> showReminder{};
  ui::Binding<int> selectedTab{};

  // --- shared objects -------------------------------------------------------
  ui::EnvironmentObject<AppStatePhoto> appStatePhoto{};
  ui::EnvironmentObject<DeleteTriggered> deleteTriggered{};
  ui::StateObject<PhotoCheckerViewModel> photoChecker{};
  ui::ObservedObject<AppState> appState{AppState::shared()}; // observed only: a change redraws

  // --- the card's state -----------------------------------------------------
  ui::State<std::optional<QImage>> fetchedCoverImage{};
  ui::State<bool> showCoverImageError{false};
  ui::State<std::optional<photos::Asset>> selectedPhoto{};
  ui::State<bool> setCover{false};
  ui::State<QString> projectTitle{};
  ui::State<QString> subprojectTitle{};
  ui::State<QString> subsubprojectTitle{};
  ui::State<QStringList> projectTags{};
  ui::State<QStringList> subprojectTags{};
  ui::State<QStringList> subSubprojectTags{};
  ui::State<QStringList> topLevelTags{};
  ui::State<QStringList> categoryTags{};
  ui::State<QStringList> subcategoryTags{};
  ui::State<QStringList> subSubcategoryTags{};
  ui::State<bool> showSearchPopover{false};
  ui::State<bool> showingSearchResults{false};
  ui::State<std::vector<DiaryEntry>> searchResults{};
  ui::State<QString> searchText{};
  ui::State<bool> isLoading{false};
  ui::State<bool> isReminderCompleted{false};
  ui::State<std::optional<QString>> reminderListTitle{};
  ui::State<QStringList> tags{};
  ui::State<bool> isNoteIconEntry{false};
  ui::State<bool> hasAppeared{false}; // the lock is set at the first appearance only
  ui::State<bool> showConfirmationDialog{false};
  ui::State<bool> isFetchingCoverImage{false};
  ui::State<QString> displayFilteredText{};
  ui::State<bool> showWebPageOpen{false};
  ui::State<std::optional<QString>> WebPageURL{};
  ui::State<std::optional<QImage>> thumbnailImage{};
  ui::State<bool> showErrorAlert{false};
  ui::State<QString> errorMessage{};
  // Numbers of the latest photo lookup and chip search: older answers are dropped.
  ui::State<quint64> coverLookup{0};
  ui::State<quint64> coverRequest{0};
  ui::State<quint64> chipSearch{0};

  ui::Element body() const;

  // What differs from the browser's card; the rest is in CardBehaviour.h.
  ui::Element dateTextView() const;
  ui::Element middleBlock() const;
  ui::Element topRowEntry() const;
  ui::Element bottomRowEntry() const;
};
