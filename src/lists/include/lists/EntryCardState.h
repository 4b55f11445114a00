#pragma once
// What an entry card holds, the same for the list's card (`EntryView`) and
// the journal browser's card (`EntryViewTopics`): the values its creator
// gives, the shared objects it reads and the state cells it keeps. Each card
// holds one as its member `state`; the card's state lives in the card's node
// like any member's, so a copy (a callback's capture) writes to the card.
// What the two cards do alike runs over this one value (lists/CardBehaviour.h).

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
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct EntryCardState {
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
};
