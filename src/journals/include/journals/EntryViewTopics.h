#pragma once
// The journal browser's card: one entry in a topic group's strip. A day
// column (the day's badge on the first card of each day, else a column of one
// point) beside a card column 250 wide and 230 tall (350 while its photo row
// is open), which holds the event block or, for an open reminder while
// reminders are shown, the reminder block.
//
// It reads, looks up, searches, deletes and completes as the list's card
// does, through the same code (lists/CardBehaviour.h); what is its own is its
// layout, its top row's choice (no web markers; topics before kind), its
// event badge without text, its time line and its "Open"/"Close" switch.

#include "entrytext/TopicBlock.h"
#include "appstate/DeleteTriggered.h"
#include "eventkit/EventStore.h"
#include "lists/CardText.h"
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

// The block the browser card's top row shows, by the first rule that holds:
// project chips for projects without categories; for topics without
// projects, the AI journal card when a line begins with a mode code (as the
// mode reader reads them), else the topic chips; else the reminder or the
// event badge.
CardBlock browserTopRowBlock(const TopicTags& topics, const QStringList& projectTags, const QString& text,
                             EntryType eventType);

struct EntryViewTopics {
  // --- given by the strip, in the initialiser's order -----------------------
  ui::Binding<bool> displayDate{};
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
  // The same card again: the same entry, badge, selection, stores and
  // switches. The strip makes new values at each redraw, over the same
  // bindings and the same refill; an equal value keeps the card as it is.
  bool operator==(const EntryViewTopics& other) const;

  // What differs from the list's card; the rest is in CardBehaviour.h.
  ui::Element dayColumn() const;
  ui::Element middleBlock() const;
  ui::Element topRowEntry() const;
  ui::Element bottomRowEntry() const;
};
