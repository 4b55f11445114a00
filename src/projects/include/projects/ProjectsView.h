#pragma once
// The Projects tab: a menu of the projects named in the journal's entries,
// the archives switch, the refresh button, and the row of the chosen
// project (its card, the column of its sub-projects with "Add Sub-Project",
// and the strip of the sub-project cards the user opened).
//
// The tab keeps its own copy of the store's entries, refreshed when the tab
// is chosen, by the refresh button, after its own saves, after a card's
// archive or restore, and while it is shown whenever the store's list
// changes (a save of the editor, a fetch that read another program's
// change). Every step of a refresh that comes back from the store checks
// that the tab is still the one shown, so it changes nothing once the user
// has left; the answer to a save the user asked for still shows.

#include "projects/CardDrafts.h"
#include "projects/ProjectCardInputs.h"
#include "projects/ProjectIndex.h"

#include "eventkit/Calendar.h"
#include "media/PhotoCheckerViewModel.h"
#include "store/AuthorizationManager.h"
#include "store/DiaryEntry.h"
#include "ui/Views.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct ProjectsView {
  // --- given by the main screen, in the initialiser's order -----------------
  ui::Binding<bool> isProjectSelected{};
  ui::Binding<int> selectedTab{};
  ui::Binding<int> screenNumber{}; // kept for the creator
  ui::Binding<bool> done{};        // kept for the creator
  std::shared_ptr<PhotoCheckerViewModel> photoChecker{}; // kept for the creator
  ui::Binding<std::optional<DiaryEntry>> selectedEntry{};
  ui::Binding<std::vector<eventkit::Calendar>> selectedCalendars{};

  // --- the tab's state ------------------------------------------------------
  ui::State<bool> isRefreshing{false};
  ui::State<bool> isLoadingSave{false};
  ui::State<OpenStates> showProjectPickPopoverForProject{}; // by project title
  ui::State<OpenStates> subProjectOpenStates{};             // by entry id
  ui::State<OpenStates> showSubProjectsState{};             // by project title: the strip shows
  // The store's list as the tab is built (shared, not copied), then the
  // tab's own copy, earliest first.
  ui::State<Entries> entries{AuthorizationManager::shared()->entries};
  ui::State<std::optional<QString>> currentProject{};
  ui::State<QStringList> projectTags{};
  ui::State<QStringList> subprojectTags{};
  ui::State<QStringList> subSubprojectTags{};
  ui::State<std::optional<QString>> selectedProject{};
  ui::State<std::optional<QString>> selectedSubproject{};
  ui::State<bool> isProjectListOn{true};
  ui::State<bool> showBottomRow{false};
  ui::State<bool> showBottomRowSum{false};
  ui::State<QString> projectTitle{};
  ui::State<QString> subprojectTitle{};
  ui::State<QString> subsubprojectTitle{};
  ui::State<QString> projectTag{};
  ui::State<QString> subprojectTag{};
  ui::State<bool> isShowArchives{false};
  ui::State<bool> isActive{true};
  // A refused save of the sub-project form: the alert's message.
  ui::State<QString> saveError{};
  ui::State<bool> showSaveError{false};
  // The way out of a card's refusal once the card has left the screen.
  ui::State<std::shared_ptr<WayOut>> wayOut{};
  ui::StateObject<CardDrafts> drafts{};
  ui::StateObject<ProjectIndex> index{};
  ui::Environment<&ui::EnvironmentValues::idiom> idiom{};

  ui::Element body() const;

  void refreshProjects() const;
  void fetchAllCalendarsAndSelectThem() const;
  void fetchEntriesAndUpdate() const;
  // Saves `entry`; on success it replaces the tab's element of its id (or
  // joins the list), is opened as the selected entry while the tab shows,
  // and `completion` runs with it. A refusal shows the alert and runs
  // `refused`.
  void SaveorUpdate(const DiaryEntry& entry, std::function<void(const DiaryEntry&)> completion = {},
                    std::function<void()> refused = {}) const;
  void cleanUpProjectsView() const;

  // The chosen project's row and the card lists of its two halves.
  ui::Element displayProjectRow(const QString& project) const;
  ui::Element displayEntries(const ProjectRowHalf& half, const QString& project,
                             const ProjectCardInputs& cards) const;

  // "Add Sub-Project" with its popover of the sub-project form.
  ui::Element addSubProjectButton(const QString& project) const;
  ui::Element ProjectPick(const QString& project, const DiaryEntry& selected) const;
  DiaryEntry createNewEntry(const DiaryEntry& selected, const QString& subproject) const;

private:
  ui::Element titleRow() const;
  ui::Element controlBar() const;
  ui::Element projectMenu() const;
  // What every card of the row is given.
  ProjectCardInputs cardInputs() const;
  ui::Element subprojectColumn(const std::vector<size_t>& entriesShown, const QString& project,
                               const ProjectCardInputs& cards) const;
  ui::Element strip(const std::vector<size_t>& entriesShown, const QString& project,
                    const ProjectCardInputs& cards) const;
  ui::Element projectCard(const DiaryEntry& entry, const QString& project, const ProjectCardInputs& cards) const;
  ui::Element subprojectCard(const DiaryEntry& entry, const QString& project, const ProjectCardInputs& cards) const;
  ui::Binding<DiaryEntry> entryBinding(const DiaryEntry& entry) const;
  void showRefusedAway(const QString& message) const;
  void openEntry(const DiaryEntry& entry) const;
  void reloadEntries() const;
  // The tab's entries become `list`, earliest first.
  void takeSorted(const Entries& list) const;
  void tabChosen(bool shown) const;
  void pickEntryForSubproject(const QString& project) const;
  void subprojectFormCompleted(const QString& project, const DiaryEntry& selected) const;
};
