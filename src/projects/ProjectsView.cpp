#include "projects/ProjectsView.h"

#include "appstate/EntrySwitch.h"
#include "appstate/WayOut.h"
#include "controls/Looks.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"

#include <algorithm>

using namespace ui;
using foundation::logLine;
namespace MainQueue = foundation::MainQueue;

namespace {

constexpr int projectsTab = 2;

} // namespace

Element ProjectsView::body() const {
  const ProjectsView self = *this;
  const std::optional<QString>& project = currentProject.get();
  Element row = project ? displayProjectRow(*project) : EmptyView();
  // Cards taller or wider than the window scroll both ways.
  const Element rowArea = ScrollView(ScrollView(HStack({row}), Axis::horizontal), Axis::vertical);
  const Element content =
      VStack({titleRow(), controlBar(), rowArea.padding(Edge::trailing).padding(Edge::bottom), Spacer()});
  return wayOutAlert(content, wayOut.binding())
      // The main screen keeps its tab pages mounted: the tab is on screen
      // while it is the chosen one.
      .onAppear([self] { self.tabChosen(self.selectedTab.get() == projectsTab); })
      .onDisappear([self] { self.tabChosen(false); })
      .onChange<int>(selectedTab.get(), [self](const int& tab) { self.tabChosen(tab == projectsTab); })
      // The store's saves (the editor's too) and fetches reach the cards.
      .onReceive<Entries>(AuthorizationManager::shared()->entries.publisher(),
                 [self](const Entries& published) {
                   if (self.isActive.get()) self.takeSorted(published);
                 })
      .alert("Error", showSaveError.binding(), {}, saveError.get())
      .id("ProjectsView");
}

void ProjectsView::tabChosen(bool shown) const {
  isActive.set(shown);
  if (shown)
    refreshProjects();
  else
    cleanUpProjectsView();
}

Element ProjectsView::titleRow() const {
  const Font font = looks::rounded(Font::title3.weight(FontWeight::semibold));
  return HStack({looks::blueSymbol("list.bullet.clipboard", font),
                 Text("Project Manager").font(font)})
      .padding(Edge::top, 5);
}

Element ProjectsView::projectMenu() const {
  std::vector<PickerOption<std::optional<QString>>> options{{std::nullopt, QStringLiteral("Choose Project")}};
  for (const QString& title : index->menu(entries.shared(), isShowArchives.get())) options.push_back({title, title});
  return Picker("", currentProject.binding(), std::move(options));
}

Element ProjectsView::controlBar() const {
  const ProjectsView self = *this;
  const bool archives = isShowArchives.get();
  const Element symbol = looks::blueSymbol("archivebox", Font::subheadline);
  const Element label =
      idiom.get() == Idiom::phone
          ? symbol
          : HStack({symbol, Text(archives ? "Hide Archives" : "Archives")
                                .foregroundColor(Color::black)
                                .font(looks::rounded(Font::subheadline))});
  const Element archivesButton =
      looks::pill(Button([self] { self.isShowArchives.set(!self.isShowArchives.get()); }, label)
                      .buttonStyle(ButtonStyle::plain()),
                  archives ? Color::blue.opacity(0.2) : Color::systemGroupedBackground);
  const Element refreshButton =
      looks::pill(Button([self] { self.refreshProjects(); }, looks::blueSymbol("arrow.clockwise"))
                      .buttonStyle(ButtonStyle::plain()),
                  Color::systemGroupedBackground);
  return HStack({projectMenu(), Spacer(), HStack({archivesButton, refreshButton}), Spacer()})
      .padding(10)
      .background(Color::white)
      .cornerRadius(15);
}

void ProjectsView::refreshProjects() const {
  if (!isActive.get()) return;
  isRefreshing.set(true);
  const ProjectsView self = *this;
  MainQueue::async([self] {
    if (!self.isActive.get()) return;
    // The access check publishes on the main queue: the calendars are asked
    // for once it has, so a first start does not find access missing.
    AuthorizationManager::shared()->checkAndRequestAccess();
    MainQueue::async([self] {
      if (!self.isActive.get()) return;
      self.fetchAllCalendarsAndSelectThem();
      self.isRefreshing.set(false);
    });
  });
}

void ProjectsView::fetchAllCalendarsAndSelectThem() const {
  if (!isActive.get()) return;
  const ProjectsView self = *this;
  AuthorizationManager::shared()->fetchAllCalendarsAndSelect(
      [self](foundation::Result<std::vector<eventkit::Calendar>> result) {
        MainQueue::async([self, result = std::move(result)] {
          if (!self.isActive.get()) return;
          if (!result.ok()) {
            logLine("Failed to fetch calendars: ", result.error().localizedDescription());
            return;
          }
          self.selectedCalendars.set(result.value());
          self.fetchEntriesAndUpdate();
        });
      });
}

void ProjectsView::fetchEntriesAndUpdate() const {
  if (!isActive.get()) return;
  const ProjectsView self = *this;
  AuthorizationManager::shared()->fetchEntriesAndUpdate([self] {
    MainQueue::async([self] {
      if (self.isActive.get()) self.takeSorted(AuthorizationManager::shared()->entries.get());
    });
  });
}

void ProjectsView::takeSorted(const Entries& list) const {
  Entries sorted = list;
  std::ranges::stable_sort(sorted, [](const DiaryEntry& a, const DiaryEntry& b) { return a.date < b.date; });
  entries.set(std::move(sorted));
}

void ProjectsView::SaveorUpdate(const DiaryEntry& entry, std::function<void(const DiaryEntry&)> completion,
                                std::function<void()> refused) const {
  const ProjectsView self = *this;
  AuthorizationManager::shared()->saveEntry(entry, [self, completion, refused](foundation::Result<DiaryEntry> result) {
    // Answered after the user left the tab, the outcome still shows: the
    // entry joins the list, or the alert says why it was not saved.
    MainQueue::async([self, completion, refused, result = std::move(result)] {
      self.isLoadingSave.set(true);
      if (result.ok()) {
        const DiaryEntry& saved = result.value();
        Entries list = self.entries.get();
        const auto found = std::ranges::find_if(list, [&](const DiaryEntry& e) { return e.id == saved.id; });
        if (found != list.end())
          *found = saved;
        else
          list.push_back(saved);
        self.entries.set(std::move(list));
        if (self.isActive.get()) self.openEntry(saved);
        if (completion) completion(saved);
      } else {
        const QString description = result.error().localizedDescription();
        logLine("Error saving entry: ", description);
        self.saveError.set("Error saving entry: " + description);
        self.showSaveError.set(true);
        if (refused) refused();
      }
      self.isLoadingSave.set(false);
    });
  });
}

void ProjectsView::cleanUpProjectsView() const {
  isRefreshing.set(false);
  subProjectOpenStates.set({});
  showSubProjectsState.set({});
}

// The main screen's editor opens the entry once it has kept what was typed
// in the entry it shows.
void ProjectsView::openEntry(const DiaryEntry& entry) const {
  const auto selected = selectedEntry;
  EntrySwitch::shared()->open([selected, entry] { selected.set(entry); });
}

void ProjectsView::reloadEntries() const {
  if (isActive.get()) entries.set(AuthorizationManager::shared()->entries.get());
}
