#include "app/ContentView.h"

#include "app/HomeRow.h"
#include "app/PermissionsPanel.h"
#include "app/PrivacySettings.h"

#include "controls/PrimaryButtonStyle.h"
#include "foundation/Log.h"
#include "foundation/MainQueue.h"
#include "foundation/UUID.h"
#include "help/HelpView.h"
#include "help/RightSidebar.h"
#include "help/ProvideFeedback.h"
#include "journals/TopicsView.h"
#include "media/HorizontalMusicScrollView.h"
#include "media/HorizontalPhotoScrollView.h"
#include "mediaplayer/MPMusicPlayerController.h"
#include "projects/ProjectsView.h"
#include "reminders/ReminderListView.h"
#include "lists/SidebarToday.h"
#include "store/SettingsManager.h"
#include "topics/StatisticsView.h"
#include "uikit/UIColor.h"

using namespace ui;

namespace {

constexpr double sideColumnMinWidth = 220;
constexpr double sideColumnMaxWidth = 280;

const Color groupedTint = Color::systemGroupedBackground.opacity(0.6);

// The tab bar of a phone or tablet; the Mac selects pages from the toolbar.
// Each item takes a tap anywhere in its share of the bar.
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
                                     Text(item.title).font(Font::caption).foregroundColor(colour)})
                                 .frame(FlexibleFrame{.maxWidth = infinity})
                                 .contentShape())
                          .buttonStyle(ButtonStyle::plain()));
  }
  return HStack(std::move(buttons)).padding(verticalEdges, 5).background(Color::white);
}

Element sideColumnFrame(const Element& column, bool phone) {
  return column.frame(
      FlexibleFrame{.minWidth = sideColumnMinWidth, .maxWidth = phone ? infinity : sideColumnMaxWidth});
}

// The Home tab's panel for missing access, shown while some access is
// missing. It reads the access itself, so that the access checks of a
// launch re-evaluate the panel alone rather than the whole screen.
struct HomePermissions {
  std::shared_ptr<AuthorizationManager> auth;
  Binding<bool> showLearnMoreAlert;
  Element body() const {
    const bool photos = auth->isPhotoLibraryAuthorized.get();
    const bool calendars = auth->isCalendarAccessGranted.get();
    const bool reminders = auth->isRemindersAccessGranted.get();
    const Element permissions = VStack({PermissionsPanel{photos, calendars, reminders, showLearnMoreAlert}})
                                    .frame(FlexibleFrame{.maxWidth = infinity})
                                    .padding(10)
                                    .background(groupedTint)
                                    .cornerRadius(15)
                                    .padding(horizontalEdges, 10);
    return If(!(photos && calendars && reminders), permissions);
  }
};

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
  foundation::MainQueue::async([view = *this] { view.checkAccessThenFetchCalendars(); });
}

void ContentView::checkAccessThenFetchCalendars() const {
  authManager->checkAndRequestAccess();
  // The check publishes on the main queue: the calendars are asked for once
  // it has, so a first start does not find access missing.
  foundation::MainQueue::async([view = *this] { view.fetchAllCalendarsAndSelectThem(); });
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
      // The store's answer is shared while it holds: the same list in the
      // same order is not sorted or copied again.
      const SortedAnswer sorted{.answer = AuthorizationManager::shared()->entries.shared(),
                                .newestFirst = view.sortOrder.get() == SortOrder::descending};
      if (sorted == view.sortedAnswer.get()) return;
      view.entries.set(sortedByDate(*sorted.answer, sorted.newestFirst));
      view.sortedAnswer.set(sorted);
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

AddToEntry ContentView::addToEditorsEntry() const {
  return [mounted = mountedEditor](EntryAddition addition) {
    if (const auto& editor = mounted->editor)
      editor->addToEntry(std::move(addition));
    else
      addition.answered(EntryAddition::Outcome::notSaved, {});
  };
}

void ContentView::newEntryReset() const {
  if (const auto& editor = mountedEditor->editor) editor->newEntryActionNew();
}

DetailView ContentView::HomeMiddleDetail() const {
  const auto view = *this;
  const auto startNewEntry = [view] { view.selectedEntry.set(view.createNewEntry()); };
  return DetailView{.editingText = editingText.binding(),
                    .extractedReferences = extractedReferences.binding(),
                    .extractedText = extractedText.binding(),
                    .showCategoryRow = showCategoryRow.binding(),
                    .showCategoryRowSide = showCategoryRowSide.binding(),
                    .showPhotoCol = showPhotoCol.binding(),
                    .isProjectListon = isProjectListOn.binding(),
                    .newPhotoOrvel = newPhotoOrvel.binding(),
                    .showOrvel = showOrvel.binding(),
                    .showRightColumn = showRightColumn,
                    .selectedTab = selectedTab,
                    .screenNumber = screenNumber,
                    .done = done.binding(),
                    .newEntryAction = startNewEntry,
                    .entry = selectedEntry.binding(),
                    .authManager = AuthorizationManager::shared(),
                    .sharedViewModel = sharedViewModel.shared(),
                    .photoChecker = photoCheckerForDetailView.shared(),
                    .onSave = [view] { view.onSaveAction(); },
                    .text = text.binding(),
                    .previousTab = previousTab.binding(),
                    .isSignedIn = isSignedIn.binding(),
                    .showSignInPopover = showSignInPopover.binding(),
                    .isWake = isWake.binding(),
                    .newQuestion = newQuestion.binding(),
                    .isAiOn = isAiOn.binding(),
                    .sessionData = sessionData.shared(),
                    .onSelectionComplete = startNewEntry,
                    .aiHelp = aiHelp.binding(),
                    .AiUsed = AiUsed.binding(),
                    .onEditorAppear = [mounted = mountedEditor](const DetailView& editor) {
                      mounted->editor = editor;
                    }};
}

Element ContentView::body() const {
  return VStack({GeometryReader([view = *this](GeometryProxy geometry) {
           const Element middle =
               view.isPhone() ? view.middlecolumn().frame(FixedFrame{
                                    .width = view.showMiddleColumn.get() ? geometry.size().width() : 0.0})
                              : view.middlecolumn();
           return HStack(VerticalAlignment::center, 0,
                         {If(view.showLeftColumn.get(),
                             sideColumnFrame(view.leftcolumn(), view.isPhone()).id("leftcolumn")),
                          middle.id("middlecolumn"),
                          If(view.showRightColumn.get(),
                             sideColumnFrame(VStack({view.rightcolumn()}), view.isPhone()).id("rightcolumn"))});
         })})
      .environmentObject(appState.shared())
      .onAppear([view = *this] {
        if (!view.isPhone()) return;
        // A phone's columns take turns on the whole width: shown with the left
        // column, the screen starts on it. The phone then asks for access and
        // fetches calendars and entries shortly after showing; the Mac and
        // tablets refresh when the tab changes.
        if (view.showLeftColumn.get()) view.showMiddleColumn.set(false);
        foundation::MainQueue::asyncAfter(0.1, [view] { view.checkAccessThenFetchCalendars(); });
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
  const auto toggleLeftColumn = [showLeft, showMiddle, phone = isPhone()] {
    showLeft.set(!showLeft.get());
    if (phone) showMiddle.set(!showLeft.get());
  };
  // The whole bar acts as its button, its empty stretch too.
  const Element titleBar =
      HStack({Button(toggleLeftColumn, titleBarLabel).buttonStyle(ButtonStyle::plain()), Spacer()})
          .contentShape()
          .onTapGesture(toggleLeftColumn);
  const auto search = appStateSearch.shared();
  const Element sidebarCard =
      VStack({Element(SidebarToday{.isNoteIcon = isNoteIcon.binding(),
                           .isSheetLoading = bind(search, &AppStateSidebars::isSheetLoading),
                           .selectedTab = selectedTab,
                           .screenNumber = screenNumber,
                           .done = done.binding(),
                           .newEntryAction = [view = *this] { view.newEntryReset(); },
                           .showCategoryRow = showCategoryRow.binding(),
                           .showCategoryRowSide = showCategoryRowSide.binding(),
                           .isAiOn = isAiOn.binding(),
                           .selectedCalendars = selectedCalendars.binding(),
                           .showingCalendarChooser = showingCalendarChooser.binding(),
                           .sharedViewModel = sharedViewModel.shared(),
                           .selectedEntry = optionalSelectedEntry(),
                           .entries = entries.shared(),
                           .showMiddleColumn = showMiddleColumn.binding(),
                           .showLeftColumn = showLeftColumn,
                           .photoChecker = photoChecker.shared(),
                           .toggleMiddleColumn =
                               [showMiddle, showLeft] {
                                 showMiddle.set(true);
                                 showLeft.set(false);
                               },
                           .eventStore = eventStore,
                           .isReminderOn = isReminderOn.binding(),
                           .isPhotoOn = isPhotoOn.binding(),
                           .isFolderOn = isFolderOn.binding(),
                           .isCalendarOn = isCalendarOn.binding(),
                           .isTextOn = isTextOn.binding(),
                           .showReminder = showReminder.binding(),
                           .showingSearchResults = bind(search, &AppStateSidebars::showingSearchResults),
                           .showSearchPopover = bind(search, &AppStateSidebars::showSearchPopover),
                           .pickerSelection = pickerSelection.binding(),
                           .searchText = bind(search, &AppStateSidebars::searchText)})
                  .id("SidebarToday")})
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
  // The Home tab at the top of its page; its scrolling area takes all the
  // height the page has left, so a spacer below it would halve that area.
  const Element home = VStack({HomeMiddle()})
                           .frame(FlexibleFrame{.maxHeight = infinity, .alignment = Alignment::top})
                           .background(Color::white);
  const Element projects =
      VStack({Projects()})
          .background(Color::white)
          .padding(Edge::bottom, 10)
          .background(Color::white)
          .cornerRadius(15)
          .onChange<int>(selectedTab.get(), [view = *this](const int& tab) { view.onTabChange(tab); });
  const Element pages = TabView(selectedTab, {home, journalsPage(), projects});
  // With its bar the tab view still takes the width offered, however narrow.
  const Element tabs =
      (isPhone() || isPad() ? VStack(HorizontalAlignment::center, 0, {pages, tabBar(selectedTab)})
                                  .frame(FlexibleFrame{.minWidth = 0, .maxWidth = infinity})
                            : pages)
          .padding(horizontalEdges, -5)
          .background(Color::white)
          .cornerRadius(15);
  return VStack({VStack({tabs}).background(groupedTint).cornerRadius(15).padding(5)});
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
  const Element journals = showTopics.get()
                               ? VStack({headerRow("leaf", "Journals", showTopics.binding()), Topics()})
                               : VStack({headerRow("leaf", "Journals", showTopics.binding())});
  const Element statistics = showStatsRow.get()
                                 ? VStack({headerRow("chart.pie", "Statistics", showStatsRow.binding()),
                                           VStack({VStack({Element(StatisticsView{}).id("StatisticsView")}), Spacer()})})
                                 : headerRow("chart.pie", "Statistics", showStatsRow.binding());
  return VStack({card(journals), card(statistics)}).background(Color::white);
}

Element ContentView::HomeMiddle() const {
  const auto auth = authManager.shared();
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
          [showLeft, showRight, showMiddle, phone = isPhone()] {
            showLeft.set(!showLeft.get());
            if (phone && showLeft.get()) {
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
  const Element topStrip =
      HStack({If(!showLeftColumn.get(), calendarTile), musicRow()}).padding(Edge::bottom, -2.5);
  const Element photosRowWatched =
      VStack({photosRow()}).onChange<bool>(showPhotoRow.get(), [auth](const bool& open) {
        if (open) auth->checkAndRequestAccess();
      });
  const Element scrolling =
      ScrollView(scrollingArea()).padding(Edge::trailing, showRightColumn.get() ? 10.0 : 5.0);
  return VStack({topStrip, photosRowWatched, scrolling, HomePermissions{auth, showLearnMoreAlert.binding()},
                 helpStrip})
      .frame(FlexibleFrame{.minWidth = isPhone() ? 360.0 : 10.0});
}

Element ContentView::musicRow() const {
  const auto view = *this;
  return HomeRow{
      .symbol = "music.note.list",
      .title = "Music",
      .isExpanded = showMusicRow.binding(),
      .showHelp = musicHelp.binding(),
      .description = "Displays recent songs played in your Music library that you can add to a Orvel.",
      .extras = musicViewModel->currentSongTitle.get().isEmpty() ? std::nullopt
                                                                 : std::optional<Element>(nowPlayingChip()),
      .content = HorizontalMusicScrollView{.musicViewModel = musicViewModel.shared(),
                                           .screenNumber = screenNumber,
                                           .addToEntry = addToEditorsEntry(),
                                           .onSave = [view] { view.onSaveAction(); }},
      .whiteUnderlay = true,
      .outerPadding = {.top = 0, .leading = 10, .bottom = 5, .trailing = showRightColumn.get() ? 10.0 : 0.0}};
}

Element ContentView::nowPlayingChip() const {
  const auto music = musicViewModel.shared();
  const Font rounded = Font::subheadline.design(FontDesign::rounded);
  const Element stop = Button(
                           [music] {
                             mediaplayer::MPMusicPlayerController::applicationMusicPlayer().stop();
                             music->currentSongTitle.set(QString());
                           },
                           SymbolImage("stop.fill")
                               .font(Font::subheadline)
                               .padding(3)
                               .foregroundColor(Color::blue)
                               .cornerRadius(15))
                           .buttonStyle(ButtonStyle::plain());
  return HStack({Text("Now Playing:").font(rounded).foregroundColor(Color::secondary),
                 TextField("Now Playing", bind(music, &MusicViewModel::currentSongTitle))
                     .disabled(true)
                     .font(rounded),
                 stop})
      .padding(5)
      .background(Color::white)
      .cornerRadius(15);
}

Element ContentView::photosRow() const {
  static const QString description = QStringLiteral("Displays recent photos you can add to a Orvel.");
  const ui::EdgeInsets outerPadding{.leading = 10, .trailing = 10};
  if (!showPhotoRow.get())
    return HomeRow{.symbol = "photo.stack",
                   .title = "Photos",
                   .isExpanded = showPhotoRow.binding(),
                   .showHelp = photosHelp.binding(),
                   .description = description,
                   .whiteUnderlay = true,
                   .outerPadding = outerPadding};

  const auto auth = authManager.shared();
  Element content;
  if (auth->isPhotoLibraryAuthorized.get()) {
    content = Element(HorizontalPhotoScrollView{.extractedText = extractedText.binding(),
                                                .showPhotoCol = showPhotoCol.binding(),
                                                .isProjectListOn = isProjectListOn.binding(),
                                                .newPhotoOrvel = newPhotoOrvel.binding(),
                                                .screenNumber = screenNumber,
                                                .photoAssets = photoLibraryObserver->photoAssets.shared(),
                                                .entries = auth->entries.shared(),
                                                .selectedEntry = optionalSelectedEntry(),
                                                .showPhotoRow = showPhotoRow.binding(),
                                                .showLeftColumn = showLeftColumn,
                                                .showRightColumn = showRightColumn,
                                                .onCreateNewEntry = [](const photos::Asset&) {},
                                                .onUpdateEntry = [](const photos::Asset&) {},
                                                .addToEntry = addToEditorsEntry()})
                  .onAppear([auth] {
                    if (!auth->isPhotoLibraryAuthorized.get()) auth->checkAndRequestAccess();
                  })
                  .onChange<bool>(showPhotoRow.get(), [auth](const bool& open) {
                    if (open) auth->checkAndRequestAccess();
                  });
  } else {
    const Element accessBox =
        HStack(
            {Text("Photos require permissions. Grant Access to:")
                 .font(Font::body.design(FontDesign::rounded)),
             HStack({If(
                 !auth->isPhotoLibraryAuthorized.get(),
                 Button("Photos", [] { openPhotosPrivacySettings(); }).buttonStyle(PrimaryButtonStyle()))})})
            .padding(5)
            .background(Color::white)
            .cornerRadius(15);
    content =
        VStack({HStack({rowHeader("photo.stack", "Photos", showPhotoRow.binding(), Color::gray), Spacer()}),
                accessBox})
            .frame(FlexibleFrame{.maxWidth = infinity})
            .padding(10)
            .background(groupedTint)
            .background(Color::white)
            .cornerRadius(15)
            .padding(outerPadding);
  }
  return VStack({content}).padding(Edge::bottom, 5).onAppear([auth] { auth->checkAndRequestAccess(); });
}

Element ContentView::scrollingArea() const {
  const Element journalRow = If(showOrvel.get(), VStack({VStack({HomeMiddleDetail()})}));
  return VStack({VStack({journalRow, remindersRow(), Spacer()})})
      .frame(FlexibleFrame{.maxHeight = infinity})
      .padding(Edge::trailing, 5);
}

Element ContentView::remindersRow() const {
  static const QString description =
      QStringLiteral("Shows all your reminder lists. Here you can add or complete reminders.");
  if (!showReminder.get())
    return HomeRow{.symbol = "checklist",
                   .title = "Reminders",
                   .isExpanded = showReminder.binding(),
                   .showHelp = reminderHelp.binding(),
                   .description = description,
                   .outerPadding = ui::EdgeInsets::on(horizontalEdges, 10),
                   .symbolFont = std::nullopt};

  const auto open = showReminder;
  const auto refresh = refreshList;
  const Element board = Element(ReminderListView{.selectedEntry = optionalSelectedEntry(),
                                                 .showBottomRow = showBottomRow.binding(),
                                                 .showBottomRowSum = showBottomRowSum,
                                                 .showReminder = showReminder.binding(),
                                                 .authorizationManager = authorizationManager.shared(),
                                                 .refreshList = refreshList.binding()})
                            .frame(FlexibleFrame{.minHeight = 400, .maxHeight = 600});
  return VStack(
             {HStack({rowHeader("checklist", "Reminders", showReminder.binding(), Color::blue, std::nullopt),
                      Spacer()}),
              board})
      .padding(10)
      .background(groupedTint)
      .cornerRadius(15)
      .padding(horizontalEdges, 10)
      .onChange<bool>(refreshList.get(), [open, refresh](const bool& requested) {
        // A new board: the row closes and opens again one pass of the main loop later.
        if (!requested) return;
        open.set(false);
        refresh.set(false);
        foundation::MainQueue::async([open] { open.set(true); });
      });
}

Element ContentView::Projects() const {
  const Element card = VStack({ProjectsView{.isProjectSelected = isProjectSelected.binding(),
                                            .selectedTab = selectedTab,
                                            .screenNumber = screenNumber,
                                            .done = done.binding(),
                                            .photoChecker = photoChecker.shared(),
                                            .selectedEntry = optionalSelectedEntry(),
                                            .selectedCalendars = selectedCalendars.binding()}})
                           .padding(10)
                           .background(groupedTint)
                           .cornerRadius(15)
                           .padding(horizontalEdges, 10)
                           .frame(FlexibleFrame{.maxHeight = infinity});
  return VStack({card, Spacer()});
}

Element ContentView::Topics() const {
  return VStack({VStack({TopicsView{.selectedTab = selectedTab,
                                    .screenNumber = screenNumber,
                                    .done = done.binding(),
                                    .selectedEntry = optionalSelectedEntry(),
                                    .photoChecker = photoChecker.shared(),
                                    .eventStore = eventStore,
                                    .isNoteIcon = isNoteIcon.binding(),
                                    .isReminderOn = isReminderOn.binding(),
                                    .isPhotoOn = isPhotoOn.binding(),
                                    .isCalendarOn = isCalendarOn.binding(),
                                    .isFolderOn = isFolderOn.binding(),
                                    .isTextOn = isTextOn.binding(),
                                    .showReminder = showReminder.binding()}}),
                 Spacer()});
}

Element ContentView::rightcolumn() const {
  const auto showMiddle = showMiddleColumn;
  return Element(RightSidebar{.newQuestion = newQuestion.binding(),
                              .entry = optionalSelectedEntry(),
                              .showRightColumn = showRightColumn,
                              .showMiddleColumn = showMiddleColumn.binding(),
                              .showLeftColumn = showLeftColumn,
                              .toggleMiddleColumn = [showMiddle] { showMiddle.set(!showMiddle.get()); },
                              .isExpandedSet = isDisclosureGroupSetExpanded.binding(),
                              .isExpandedWake = isExpandedWoken.binding(),
                              .isSignedIn = isSignedIn.binding(),
                              .showSignInPopover = showSignInPopover.get(),
                              .isWake = isWake.binding()})
      .frame(FlexibleFrame{.minWidth = 0, .maxWidth = infinity})
      .padding(10)
      .background(groupedTint)
      .cornerRadius(15)
      .padding(5)
      .padding(Edge::leading, -10);
}
