#include "app/ContentView.h"

#include "app/HomeRow.h"
#include "app/PermissionsPanel.h"

#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/UUID.h"
#include "placeholders/Placeholders.h"
#include "store/SettingsManager.h"
#include "uikit/UIColor.h"
#include "uikit/UIDevice.h"

#include <algorithm>

using namespace ui;

namespace {

constexpr double sideColumnMinWidth = 220;
constexpr double sideColumnMaxWidth = 280;

bool isPhone() {
  return uikit::UIDevice::current().userInterfaceIdiom() == uikit::UIUserInterfaceIdiom::phone;
}
bool isPad() { return uikit::UIDevice::current().userInterfaceIdiom() == uikit::UIUserInterfaceIdiom::pad; }

const Color groupedTint = Color::systemGroupedBackground.opacity(0.6);

// The tab bar of a phone or tablet; the Mac selects pages from the toolbar.
Element tabBar(const Binding<int>& selectedTab) {
  struct Item {
    int tag;
    const char* symbol;
    const char* title;
  };
  static constexpr Item items[] = {
      {0, "house.lodge.fill", "Home"}, {1, "leaf", "Journals"}, {2, "list.bullet.clipboard", "Projects"}};
  std::vector<Element> buttons;
  for (const Item& item : items) {
    const Color colour = selectedTab.get() == item.tag ? Color::blue : Color::gray;
    buttons.push_back(Button([selectedTab, tag = item.tag] { selectedTab.set(tag); },
                             VStack({SymbolImage(item.symbol).foregroundColor(colour),
                                     Text(item.title).font(Font::caption).foregroundColor(colour)}))
                          .buttonStyle(ButtonStyle::plain())
                          .frame(FlexibleFrame{.maxWidth = infinity}));
  }
  return HStack(std::move(buttons)).padding(verticalEdges, 5).background(Color::white);
}

Element sideColumnFrame(const Element& column) {
  return column.frame(
      FlexibleFrame{.minWidth = sideColumnMinWidth, .maxWidth = isPhone() ? infinity : sideColumnMaxWidth});
}

} // namespace

DiaryEntry ContentView::createNewEntry() const {
  const QString name = SettingsManager::shared()->load().username;
  const std::vector<DiaryEntry>& listed = entries.get();
  return DiaryEntry{.id = foundation::uuidString(),
                    .date = foundation::Date::now(),
                    .text = QString(),
                    .eventName = name.isEmpty() ? QString() : name + QStringLiteral("'s Orvel"),
                    .eventType = EntryType::event,
                    .associatedColor = listed.empty() ? uikit::UIColor::gray()
                                                      : authManager->getAssociatedColor(listed.front().id)};
}

void ContentView::onSaveAction() const {
  if (isPhone() && showLeftColumn.get()) showMiddleColumn.set(false);
}

void ContentView::refreshHome() const {
  // The store is used on the main thread only; its access checks publish
  // their flags there themselves.
  foundation::MainQueue::async([view = *this] {
    view.authManager->checkAndRequestAccess();
    view.fetchAllCalendarsAndSelectThem();
  });
}

void ContentView::fetchAllCalendarsAndSelectThem() const {
  AuthorizationManager::shared()->fetchAllCalendarsAndSelect(
      [view = *this](foundation::Result<std::vector<eventkit::Calendar>> result) {
        foundation::MainQueue::async([view, result = std::move(result)] {
          if (!result.ok()) {
            foundation::logLine("Failed to fetch calendars: ", result.error().localizedDescription());
            return;
          }
          view.selectedCalendars.set(result.value());
          view.fetchEntriesAndUpdate();
        });
      });
}

void ContentView::fetchEntriesAndUpdate() const {
  AuthorizationManager::shared()->fetchEntriesAndUpdate([view = *this] {
    foundation::MainQueue::async([view] {
      std::vector<DiaryEntry> sorted = AuthorizationManager::shared()->entries.get();
      const bool newestFirst = view.sortOrder.get() == SortOrder::descending;
      std::stable_sort(sorted.begin(), sorted.end(), [newestFirst](const DiaryEntry& a, const DiaryEntry& b) {
        return newestFirst ? b.date < a.date : a.date < b.date;
      });
      view.entries.set(std::move(sorted));
    });
  });
}

ui::Binding<std::optional<DiaryEntry>> ContentView::optionalSelectedEntry() const {
  const auto entry = selectedEntry;
  return {[entry] { return std::optional<DiaryEntry>(entry.get()); },
          [entry](const std::optional<DiaryEntry>& written) {
            if (written) entry.set(*written);
          }};
}

void ContentView::newEntryReset() const {
  if (const auto& editor = mountedEditor->editor) editor->newEntryActionNew();
}

DetailView ContentView::HomeMiddleDetail() const {
  const auto view = *this;
  const auto startNewEntry = [view] { view.selectedEntry.set(view.createNewEntry()); };
  return DetailView{.screenNumber = screenNumber,
                    .selectedTab = selectedTab,
                    .entry = selectedEntry.binding(),
                    .text = text.binding(),
                    .editingText = editingText.binding(),
                    .extractedReferences = extractedReferences.binding(),
                    .done = done.binding(),
                    .showCategoryRow = showCategoryRow.binding(),
                    .showCategoryRowSide = showCategoryRowSide.binding(),
                    .isAiOn = isAiOn.binding(),
                    .AiUsed = AiUsed.binding(),
                    .showPhotoCol = showPhotoCol.binding(),
                    .photoChecker = photoCheckerForDetailView.shared(),
                    .onSave = [view] { view.onSaveAction(); },
                    .newEntryAction = startNewEntry,
                    .onEditorAppear =
                        [mounted = mountedEditor.shared()](const DetailView& editor) {
                          // Kept without its callbacks: they hold this screen, which holds the keeper.
                          DetailView kept = editor;
                          kept.onSave = kept.onDelete = kept.newEntryAction = nullptr;
                          kept.onEditorAppear = nullptr;
                          mounted->editor = std::move(kept);
                        }};
}

Element ContentView::body() const {
  return VStack({GeometryReader([view = *this](GeometryProxy geometry) {
           const Element middle =
               isPhone() ? view.middlecolumn().frame(
                               FixedFrame{.width = view.showMiddleColumn.get() ? geometry.size.width() : 0.0})
                         : view.middlecolumn();
           return HStack(VerticalAlignment::center, 0,
                         {If(view.showLeftColumn.get(), sideColumnFrame(view.leftcolumn())), middle,
                          If(view.showRightColumn.get(), sideColumnFrame(VStack({view.rightcolumn()})))});
         })})
      .onAppear([view = *this] {
        // A phone asks for access and fetches calendars and entries shortly after
        // showing; the Mac and tablets refresh when the tab changes.
        if (!isPhone()) return;
        foundation::MainQueue::asyncAfter(0.1, [view] {
          view.authManager->checkAndRequestAccess();
          view.fetchAllCalendarsAndSelectThem();
        });
      })
      .alert(
          "About Wake AI", aiHelp.binding(),
          {AlertButton{.title = "OK", .action = [aiHelp = aiHelp] { aiHelp.set(false); }, .isDefault = true}},
          "Wake AI starts Orvel's AI guided journaling mode and will require you to Sign In to your "
          "account.");
}

Element ContentView::leftcolumn() const {
  const auto showLeft = showLeftColumn;
  const auto showMiddle = showMiddleColumn;
  const Element titleBarLabel =
      HStack({HStack({SymbolImage("calendar").foregroundColor(Color::blue).font(Font::subheadline),
                      Text("Calendar")
                          .font(Font::subheadline.design(FontDesign::rounded))
                          .foregroundColor(Color::blue)
                          .fixedSize()})
                  .padding(Edge::leading, 5),
              Spacer(),
              If(isPhone() || isPad(),
                 SymbolImage("sidebar.left").foregroundColor(Color::gray).font(Font::title2))});
  const Element titleBar = HStack({Button(
                                       [showLeft, showMiddle] {
                                         showLeft.set(!showLeft.get());
                                         if (isPhone()) showMiddle.set(!showLeft.get());
                                       },
                                       titleBarLabel)
                                       .buttonStyle(ButtonStyle::plain()),
                                   Spacer()});
  const auto appState = appStateSearch.shared();
  const Element sidebarCard =
      VStack({SidebarToday{bind(appState, &AppStateSidebars::isSheetLoading), selectedTab, screenNumber,
                           [view = *this] { view.newEntryReset(); }, optionalSelectedEntry(),
                           bind(appState, &AppStateSidebars::showingSearchResults),
                           bind(appState, &AppStateSidebars::showSearchPopover),
                           bind(appState, &AppStateSidebars::searchText)}})
          .onAppear([authorization = authManager.shared()] { authorization->checkAndRequestAccess(); })
          .padding(5)
          .padding(Edge::leading, 5)
          .background(Color::white)
          .cornerRadius(15);
  return VStack({titleBar, VStack({sidebarCard}).frame(FlexibleFrame{.maxWidth = infinity})})
      .frame(FlexibleFrame{.maxWidth = infinity})
      .padding(10)
      .background(groupedTint)
      .background(Color::white)
      .cornerRadius(15)
      .padding(5)
      .padding(Edge::trailing, isPhone() ? 5 : -5);
}

Element ContentView::middlecolumn() const {
  const Element tabs =
      TabView(selectedTab, {homeMiddle(), journalsPage(), ProjectsTabContent{}})
          .onChange<int>(selectedTab.get(), [view = *this](const int& tab) { view.onTabChange(tab); });
  return isPhone() || isPad() ? VStack(HorizontalAlignment::center, 0, {tabs, tabBar(selectedTab)}) : tabs;
}

void ContentView::onTabChange(int tab) const {
  if (!isPhone() && !isPad()) refreshHome();
  previousSelectedTab.set(tab);
  previousTab.set(selectedTab.get());
  authManager->checkAndRequestAccess();
}

Element ContentView::journalsPage() const {
  const auto card = [](const Element& content) {
    return content.frame(FlexibleFrame{.maxWidth = infinity})
        .padding(10)
        .background(groupedTint)
        .background(Color::white)
        .cornerRadius(15)
        .padding(horizontalEdges, 10);
  };
  const auto headerRow = [](const char* symbol, const char* title, const Binding<bool>& isOpen) {
    return HStack({collapsibleHeader(symbol, title, isOpen), Spacer()});
  };
  const Element journals =
      showTopics.get()
          ? VStack({headerRow("leaf", "Journals", showTopics.binding()), VStack({TopicsView{}, Spacer()})})
          : VStack({headerRow("leaf", "Journals", showTopics.binding())});
  const Element statistics = showStatsRow.get()
                                 ? VStack({headerRow("chart.pie", "Statistics", showStatsRow.binding()),
                                           VStack({VStack({StatisticsView{}}), Spacer()})})
                                 : headerRow("chart.pie", "Statistics", showStatsRow.binding());
  return VStack({card(journals), card(statistics)}).background(Color::white);
}

Element ContentView::homeMiddle() const {
  const bool photos = authManager->isPhotoLibraryAuthorized.get();
  const bool calendars = authManager->isCalendarAccessGranted.get();
  const bool reminders = authManager->isRemindersAccessGranted.get();
  const Element permissions =
      VStack({PermissionsPanel{photos, calendars, reminders, showLearnMoreAlert.binding()}})
          .frame(FlexibleFrame{.maxWidth = infinity})
          .padding(10)
          .background(groupedTint)
          .cornerRadius(15)
          .padding(horizontalEdges, 10);
  const Element helpStrip =
      HStack({HelpView{showHelpRow.binding(), showAskHuman.binding(), showOrvelUpdates.binding(),
                       userEmail.binding(), suggestionMail.binding(), isShowingMailView.binding()},
              Spacer(),
              HStack({ProvideFeedback{showProvideFeedback.binding(), true}})
                  .padding(10)
                  .background(Color::blue.opacity(0.2))
                  .cornerRadius(15)
                  .padding(Edge::trailing)
                  .frame(FlexibleFrame{.maxHeight = 20})});
  const auto showLeft = showLeftColumn;
  const auto showRight = showRightColumn;
  const auto showMiddle = showMiddleColumn;
  const Element calendarTile =
      Button(
          [showLeft, showRight, showMiddle] {
            showLeft.set(!showLeft.get());
            if (isPhone() && showLeft.get()) {
              showMiddle.set(false);
              showRight.set(false);
            }
          },
          HStack({SymbolImage("calendar").foregroundColor(Color::gray).font(Font::title2),
                  Text("Calendar")
                      .font(Font::subheadline.design(FontDesign::rounded))
                      .foregroundColor(Color::gray)
                      .fixedSize()}))
          .buttonStyle(ButtonStyle::plain())
          .padding(10)
          .background(groupedTint)
          .cornerRadius(15)
          .padding(Edge::leading, 5);
  const Element musicRow = HomeRow{
      .symbol = "music.note.list",
      .title = "Music",
      .isExpanded = showMusicRow.binding(),
      .showHelp = musicHelp.binding(),
      .description = "Displays recent songs played in your Music library that you can add to a Orvel.",
      .extras = std::nullopt,
      .content = HorizontalMusicScrollView{},
      .whiteUnderlay = true,
      .outerPadding = {.top = 0, .leading = 10, .bottom = 5, .trailing = showRightColumn.get() ? 10.0 : 0.0}};
  const Element topStrip =
      HStack({If(!showLeftColumn.get(), calendarTile), musicRow}).padding(Edge::bottom, -2.5);
  const Element journalRow = If(showOrvel.get(), VStack({VStack({HomeMiddleDetail()})}));
  return VStack({topStrip, HomeTabContent{}, journalRow, If(!(photos && calendars && reminders), permissions),
                 helpStrip})
      .frame(FlexibleFrame{.minWidth = isPhone() ? 360.0 : 10.0});
}

Element ContentView::rightcolumn() const {
  return Element(RightSidebar{showRightColumn, showLeftColumn})
      .frame(FlexibleFrame{.minWidth = 0, .maxWidth = infinity})
      .padding(10)
      .background(groupedTint)
      .cornerRadius(15)
      .padding(5)
      .padding(Edge::leading, -10);
}
