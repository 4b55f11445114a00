/*
 * Mounts the main screen headless and checks what its state, operations, tabs, columns, sidebars
 * and editor do on a Mac, a tablet and a phone. A test stores settings first, builds a MainScreen,
 * then acts through the root values, the live copy of the screen or taps on drawn nodes. Drawing
 * catches up when the host settles, while refreshes also need the manual clock to run, so
 * assertions come after whichever of the two the action needs. Settings, the authorization manager
 * and its event store are shared objects outside the fixture, which is why an event saved after
 * mounting stays out of the screen's list until a refresh brings it in.
 */
#include "MainScreenFixture.h"

#include "journals/TopicsView.h"
#include "lists/SidebarToday.h"
#include "help/RightSidebar.h"
#include "projects/ProjectsView.h"

#include "eventkit/EventStore.h"
#include "foundation/Log.h"
#include "store/AuthorizationManager.h"
#include "uikit/UIColor.h"

#include <gtest/gtest.h>

using eventkit::AuthorizationStatus;

// The starting entry lives in the screen alone: it has an id and heads the list, but the event
// store finds nothing under that id.
TEST(MainScreenState, StartsWithOneUnsavedGrayEntryTitledAfterTheStoredName) {
  struct Case {
    QString storedName;
    QString title;
  };
  // The name goes into the title untrimmed, so " Bo " gives " Bo 's Orvel". An empty name gives an
  // empty title, not a bare "'s Orvel".
  for (const Case& c : {Case{"", ""}, Case{"Ada", "Ada's Orvel"}, Case{" Bo ", " Bo 's Orvel"}}) {
    // The name must be stored before the fixture is built, because MainScreen mounts and settles
    // the screen in its constructor and the first entry gets its title there.
    storeName(c.storedName);
    MainScreen main;
    const DiaryEntry& entry = main.screen().selectedEntry.get();
    EXPECT_EQ(entry.eventName, c.title);
    EXPECT_EQ(entry.associatedColor, uikit::UIColor::gray());
    // Dates can be compared exactly because both come from the manual clock, which moves only when
    // it is driven.
    EXPECT_EQ(entry.date, main.clock.now());
    EXPECT_EQ(entry.text, "");
    EXPECT_FALSE(entry.calendarEvent);
    EXPECT_FALSE(entry.id.isEmpty());
    EXPECT_EQ(main.entryIds(), std::vector<QString>{entry.id});
    EXPECT_EQ(AuthorizationManager::shared()->eventStore().eventWithIdentifier(entry.id), nullptr);
  }
}

TEST(MainScreenState, ANewEntryTakesTheColourOfTheFirstListedEventsCalendar) {
  MainScreen main;
  const DiaryEntry saved = saveEvent(main.clock, main.clock.now(), "Walk");
  // The expected colour is asked for by the saved event's id, so the test depends on no particular
  // calendar colour.
  const QColor calendarColour = AuthorizationManager::shared()->getAssociatedColor(saved.id);

  // Gray is the answer for an empty list and also when the first listed entry is unknown to the
  // store. The third case puts the saved event second, which shows that the search stops at the
  // first entry.
  const struct {
    std::vector<DiaryEntry> listed;
    QColor colour;
  } cases[] = {{{}, uikit::UIColor::gray()},
               {{saved}, calendarColour},
               {{DiaryEntry{.id = "unsaved"}, saved}, uikit::UIColor::gray()}};
  for (const auto& c : cases) {
    main.screen().entries.set(c.listed);
    const DiaryEntry made = main.screen().createNewEntry();
    EXPECT_EQ(made.associatedColor, c.colour);
    // Two entries made from the same list at the same clock time must still get different ids.
    EXPECT_NE(made.id, main.screen().createNewEntry().id);
  }
}

TEST(MainScreenOperations, SavingHidesTheMiddleColumnOnlyOnAPhoneWithTheLeftColumnShown) {
  // The first row is the one that hides the column. The second changes just the left column and
  // the last two just the idiom, so each condition is shown to be needed.
  const struct {
    ui::Idiom idiom;
    bool showLeft;
    bool middleAfterSave;
  } cases[] = {{ui::Idiom::phone, true, false},
               {ui::Idiom::phone, false, true},
               {ui::Idiom::pad, true, true},
               {ui::Idiom::mac, true, true}};
  for (const auto& c : cases) {
    MainScreen main(c.idiom);
    main.root->showLeftColumn.set(c.showLeft);
    // Set by hand so that a false after the save comes from the save and not from the state the
    // screen started in.
    main.screen().showMiddleColumn.set(true);
    main.host->settle();
    main.screen().onSaveAction();
    EXPECT_EQ(main.screen().showMiddleColumn.get(), c.middleAfterSave)
        << MainScreen::idiomName(c.idiom).toStdString();
  }
}

TEST(MainScreenOperations, WithoutCalendarAccessARefreshLogsTheFailureAndKeepsTheList) {
  MainScreen main(ui::Idiom::mac, AuthorizationStatus::denied);
  const std::vector<QString> before = main.entryIds();
  // The capture opens after mounting, so messages logged while the screen was being built do not
  // count.
  foundation::LogCapture log;
  main.screen().refreshHome();
  // A refresh leaves work on the clock, so its log line and its effect on the list can be judged
  // only once the clock has run idle.
  main.clock.runUntilIdle();
  EXPECT_TRUE(log.contains("Failed to fetch calendars: Calendar access not granted."));
  // A refused refresh must not empty the list: the unsaved starting entry stays, so the editor
  // still has something listed.
  EXPECT_EQ(main.entryIds(), before);
  EXPECT_TRUE(main.screen().selectedCalendars.get().empty());
}

TEST(MainScreenOperations, ARefreshSelectsEveryCalendarAndListsTheStoresEntriesInTheSortOrder) {
  MainScreen main;
  const foundation::Date now = main.clock.now();
  // The events are saved as middle, newest, oldest, an hour apart. Neither the order of saving nor
  // its reverse matches an expected list, so an unsorted result cannot pass.
  const DiaryEntry middle = saveEvent(main.clock, now.addingTimeInterval(-3600), "Middle");
  const DiaryEntry newest = saveEvent(main.clock, now, "Newest");
  const DiaryEntry oldest = saveEvent(main.clock, now.addingTimeInterval(-7200), "Oldest");

  main.screen().refreshHome();
  main.clock.runUntilIdle();
  // Newest first is the order the screen starts with. The list is replaced and not added to: the
  // unsaved starting entry is gone from it.
  EXPECT_EQ(main.entryIds(), (std::vector<QString>{newest.id, middle.id, oldest.id}));
  EXPECT_FALSE(main.screen().selectedCalendars.get().empty());

  // The list is refreshed again before it is read, so this pins the order a refresh produces and
  // not whether setting the order re-sorts by itself.
  main.screen().sortOrder.set(ContentView::SortOrder::ascending);
  main.screen().refreshHome();
  main.clock.runUntilIdle();
  EXPECT_EQ(main.entryIds(), (std::vector<QString>{oldest.id, middle.id, newest.id}));
}

// A refresh asks for the calendars once its access check has published: a
// store whose flags are not known yet (a first start) is not found refusing.
TEST(MainScreenOperations, ARefreshFindsTheAccessItsOwnCheckPublishes) {
  MainScreen main;
  const DiaryEntry saved = saveEvent(main.clock, main.clock.now(), "Walk");
  // Only the manager's published flag is cleared, and after the event is saved; the injected
  // status stays at full access. A refresh that read the flag before its own check had set it
  // again would log a refusal and keep the unsaved entry.
  AuthorizationManager::shared()->isCalendarAccessGranted = false;
  foundation::LogCapture log;
  main.screen().refreshHome();
  main.clock.runUntilIdle();
  // Matching the prefix alone makes a failed fetch fail the test whatever reason follows it.
  EXPECT_FALSE(log.contains("Failed to fetch calendars: "));
  EXPECT_EQ(main.entryIds(), std::vector<QString>{saved.id});
  EXPECT_FALSE(main.screen().selectedCalendars.get().empty());
}

TEST(MainScreenTabs, ChangingTheTabRecordsItAndRefreshesOnlyOnTheMac) {
  const struct {
    ui::Idiom idiom;
    bool refreshes;
  } cases[] = {{ui::Idiom::mac, true}, {ui::Idiom::pad, false}};
  for (const auto& c : cases) {
    MainScreen main(c.idiom);
    // Saved after mounting, so the event is in the store but not in the list. Its id appearing
    // there is the sign that a refresh ran, and an unchanged list the sign that none did.
    const DiaryEntry saved = saveEvent(main.clock, main.clock.now(), "Walk");
    const std::vector<QString> before = main.entryIds();
    main.root->selectedTab.set(2);
    // The first settle lets the screen notice the new tab, the clock then runs the refresh this
    // queued on a Mac, and the second settle draws the result.
    main.host->settle();
    main.clock.runUntilIdle();
    main.host->settle();
    EXPECT_EQ(main.screen().previousTab.get(), 2);
    EXPECT_EQ(main.screen().previousSelectedTab.get(), 2);
    EXPECT_EQ(main.entryIds(), c.refreshes ? std::vector<QString>{saved.id} : before);
  }
}

TEST(MainScreenTabs, OnlyAPhoneFetchesTheEntriesShortlyAfterShowing) {
  for (const ui::Idiom idiom : {ui::Idiom::phone, ui::Idiom::pad, ui::Idiom::mac}) {
    MainScreen main(idiom);
    const DiaryEntry saved = saveEvent(main.clock, main.clock.now(), "Walk");
    const std::vector<QString> before = main.entryIds();
    // The phone's fetch has to land after 0.05 s and by 0.15 s (0.05 + 0.1) from here. A fetch
    // made at once fails the first check and a late one the second.
    main.host->advance(0.05);
    EXPECT_EQ(main.entryIds(), before);
    main.host->advance(0.1);
    EXPECT_EQ(main.entryIds(), idiom == ui::Idiom::phone ? std::vector<QString>{saved.id} : before)
        << MainScreen::idiomName(idiom).toStdString();
  }
}

TEST(MainScreenEditor, TheHomeEditorEditsTheSelectedEntryAndItsNewEntryActionStartsAFreshOne) {
  storeName("Ada");
  MainScreen main;
  // A reference into the screen's mounted editor and not a copy, so the reads after the new entry
  // see what the editor holds by then.
  const std::optional<DetailView>& editor = main.screen().mountedEditor->editor;
  ASSERT_TRUE(editor);
  const QString first = main.screen().selectedEntry.get().id;
  EXPECT_EQ(editor->entry.get().id, first);

  // HomeMiddleDetail builds the editor value with its callbacks, and calling one directly does
  // what the editor's own control would do.
  main.screen().HomeMiddleDetail().newEntryAction();
  main.host->settle();
  EXPECT_NE(main.screen().selectedEntry.get().id, first);
  EXPECT_EQ(main.screen().selectedEntry.get().eventName, "Ada's Orvel");
  // The editor follows the selected entry through its binding; a copy taken when it was mounted
  // would still carry the first id.
  EXPECT_EQ(editor->entry.get().id, main.screen().selectedEntry.get().id);

  editor->editingText.set("typed");
  EXPECT_EQ(main.screen().editingText.get(), "typed");
}

TEST(MainScreenEditor, TheEditorsSaveCallbackIsTheScreensSaveAction) {
  // A phone with the left column shown, as RootValues starts it, is the case in which the save
  // action ends with the middle column hidden.
  MainScreen main(ui::Idiom::phone);
  ASSERT_TRUE(main.screen().mountedEditor->editor);
  main.screen().HomeMiddleDetail().onSave();
  EXPECT_FALSE(main.screen().showMiddleColumn.get());
}

TEST(MainScreenEditor, TheSidebarsNewEntryEmptiesTheTextsAndKeepsTheSelectedEntry) {
  MainScreen main;
  // A copy, compared whole at the end. This reset clears the three texts and leaves the selection
  // alone, whereas the editor's new-entry action replaces the selected entry.
  const DiaryEntry selected = main.screen().selectedEntry.get();
  main.screen().text.set("Walk #Health");
  main.screen().editingText.set("Walk");
  main.screen().extractedReferences.set("PhotoUID: a.jpg|2026-01-01");
  main.host->settle();

  main.screen().newEntryReset();
  main.host->settle();
  EXPECT_EQ(main.screen().text.get(), "");
  EXPECT_EQ(main.screen().editingText.get(), "");
  EXPECT_EQ(main.screen().extractedReferences.get(), "");
  EXPECT_EQ(main.screen().selectedEntry.get(), selected);
}

TEST(MainScreenState, TheOptionalEntryBindingIgnoresTheEmptyValue) {
  MainScreen main;
  // The state behind this binding is a plain DiaryEntry with no empty value. Reading therefore
  // yields an entry, setting one replaces the selection, and setting nullopt is dropped, so a view
  // that clears its selection cannot leave the editor without an entry.
  const ui::Binding<std::optional<DiaryEntry>> entry = main.screen().optionalSelectedEntry();
  const DiaryEntry first = main.screen().selectedEntry.get();
  EXPECT_EQ(entry.get(), first);

  entry.set(std::nullopt);
  EXPECT_EQ(main.screen().selectedEntry.get(), first);

  const DiaryEntry other{.id = "other", .date = main.clock.now(), .eventName = "Walk"};
  entry.set(other);
  EXPECT_EQ(main.screen().selectedEntry.get(), other);
  EXPECT_EQ(entry.get(), other);
}

TEST(MainScreenAlerts, TheWakeAiAlertShowsWhileAskedForAndOkDismissesIt) {
  MainScreen main;
  EXPECT_TRUE(main.host->presentations().empty());
  // The second round shows that OK really resets the flag: if it stayed true, setting it again
  // would be no change and could not ask for the alert anew.
  for (int showing = 0; showing < 2; ++showing) {
    main.screen().aiHelp.set(true);
    main.host->settle();
    ASSERT_EQ(main.host->presentations().size(), 1u);
    EXPECT_NE(main.host->text("About Wake AI"), nullptr);
    EXPECT_NE(main.host->text("Wake AI starts Orvel's AI guided journaling mode and will require you to Sign "
                              "In to your account."),
              nullptr);
    ASSERT_TRUE(main.host->tap("OK"));
    EXPECT_TRUE(main.host->presentations().empty());
    EXPECT_FALSE(main.screen().aiHelp.get());
  }
}

TEST(MainScreenTabs, APhoneOrTabletPicksPagesFromItsTabBarAndTheMacHasNone) {
  for (const ui::Idiom idiom : {ui::Idiom::phone, ui::Idiom::pad, ui::Idiom::mac}) {
    MainScreen main(idiom);
    // A phone's middle column takes the whole width once its title bar hides the left column.
    ASSERT_TRUE(main.host->tap("Calendar"));
    const bool hasTabBar = idiom != ui::Idiom::mac;
    EXPECT_EQ(main.host->symbol("house.lodge.fill") != nullptr, hasTabBar)
        << MainScreen::idiomName(idiom).toStdString();
    if (!hasTabBar) continue;
    // The selected tab is 0, Home, so its symbol is blue while an unselected one is gray.
    EXPECT_EQ(main.host->color(main.host->symbol("house.lodge.fill")), ui::Color::blue.value);
    EXPECT_EQ(main.host->color(main.host->symbol("list.bullet.clipboard")), ui::Color::gray.value);
    // The tab bar comes after the pages, whose Journals header has the same title.
    for (const auto& [title, tab] : {std::pair{"Projects", 2}, {"Journals", 1}, {"Home", 0}}) {
      const std::vector<ui::Node*> titled = main.host->all([title](const ui::Node& node) {
        return node.primitive().role() == QLatin1String("text") && node.primitive().label() == title;
      });
      ASSERT_FALSE(titled.empty());
      ASSERT_TRUE(main.host->tap(titled.back()));
      main.host->settle();
      // The order Projects, Journals, Home makes each tap a real change, from 0 to 2 to 1 to 0.
      // Tapping Home first would leave the tab at 0 and prove nothing.
      EXPECT_EQ(main.root->selectedTab.get(), tab);
      EXPECT_EQ(main.screen().previousTab.get(), tab);
    }
  }
}

// As a platform tab bar's items do, each item takes a tap anywhere in its
// third of the bar, between its symbol and title or beside them too.
TEST(MainScreenTabs, ATabBarItemTakesTapsAnywhereInItsPlace) {
  for (const ui::Idiom idiom : {ui::Idiom::phone, ui::Idiom::pad}) {
    MainScreen main(idiom);
    ASSERT_TRUE(main.host->tap("Calendar"));
    const ui::Node* symbol = main.host->symbol("leaf");
    const std::vector<ui::Node*> titled = main.host->all([](const ui::Node& node) {
      return node.primitive().role() == QLatin1String("text") && node.primitive().label() == "Journals";
    });
    ASSERT_NE(symbol, nullptr);
    ASSERT_FALSE(titled.empty());
    const QRectF title = titled.back()->frame();
    // Journals is the middle of three items, so its place starts one third across. In the
    // fixture's 1200-point window that is x = 400, and the point beside the title is at 410.
    const double third = main.host->runtime().window().root().frame().width() / 3;
    // Halfway between the bottom of the symbol and the top of the title, so the tap lands on
    // neither.
    const QPointF between(title.center().x(), (symbol->frame().bottom() + title.top()) / 2);
    const QPointF beside(third + 10, title.center().y());
    // Guards the setup: if the title reached as far left as this point, the tap would hit the
    // title and say nothing about the empty space.
    ASSERT_GT(title.left(), beside.x());
    for (const QPointF point : {between, beside}) {
      // Going back to Home before each tap means the 1 read afterwards comes from that tap and not
      // from the one before.
      main.root->selectedTab.set(0);
      main.host->settle();
      EXPECT_TRUE(main.host->tapAt(point)) << MainScreen::idiomName(idiom).toStdString();
      EXPECT_EQ(main.root->selectedTab.get(), 1) << MainScreen::idiomName(idiom).toStdString();
    }
  }
}

// The left column's title bar is one button from end to end: a click beside
// "Calendar", on the empty stretch of the bar, hides the column too.
TEST(MainScreenColumns, AClickAnywhereOnTheLeftTitleBarHidesTheLeftColumn) {
  for (const ui::Idiom idiom : {ui::Idiom::mac, ui::Idiom::pad, ui::Idiom::phone}) {
    // Each point gets a fresh screen, since a successful click hides the very column the next
    // point lies in.
    for (const int point : {0, 1, 2}) {
      MainScreen main(idiom);
      main.host->resize({1280, 800});
      const QRectF title = main.host->text("Calendar")->frame();
      const QRectF column = main.host->tree().identity("leftcolumn")->frame();
      // Just past the title, well past it, and close to the column's far end. On a Mac at this
      // size the column is 280 wide, so the last point is at 260; on a phone it is near the
      // window's right edge.
      const double xs[] = {title.right() + 10, title.right() + 60, column.right() - 20};
      const double x = xs[point];
      const std::string where = MainScreen::idiomName(idiom).toStdString() + " at " + std::to_string(int(x));
      EXPECT_TRUE(main.host->tapAt({x, title.center().y()})) << where;
      EXPECT_FALSE(main.root->showLeftColumn.get()) << where;
    }
  }
}

// A column's laid-out width; 0 while it is not there.
double columnWidth(const MainScreen& main, const char* column) {
  const ui::Node* node = main.host->tree().identity(column);
  // A column left out of the tree and one laid out at zero width both give 0, so a test that must
  // tell them apart has to look up the node itself.
  return node ? node->frame().width() : 0;
}

TEST(MainScreenColumns, OnAMacOrTabletSideColumnsTake220To280PointsAndTheMiddleTheRest) {
  // The widths in a row add up to the window: 280 + 720 + 280 = 1280, and 220 + 160 + 220 = 600.
  // Side columns stop growing at 280 and shrinking at 220, and the middle column takes what is
  // left, even when that is less than a side column.
  const struct {
    ui::Idiom idiom;
    double windowWidth;
    bool left, right;
    double leftWidth, middleWidth, rightWidth;
  } cases[] = {{ui::Idiom::mac, 1280, true, true, 280, 720, 280},
               {ui::Idiom::mac, 600, true, true, 220, 160, 220},
               {ui::Idiom::mac, 1280, false, false, 0, 1280, 0},
               {ui::Idiom::pad, 1280, true, false, 280, 1000, 0},
               {ui::Idiom::pad, 1280, false, true, 0, 1000, 280}};
  for (const auto& c : cases) {
    MainScreen main(c.idiom);
    main.root->showLeftColumn.set(c.left);
    main.root->showRightColumn.set(c.right);
    main.host->resize({c.windowWidth, 800});
    const std::string where = MainScreen::idiomName(c.idiom).toStdString() + " " +
                              std::to_string(int(c.windowWidth)) + (c.left ? " left" : "") +
                              (c.right ? " right" : "");
    EXPECT_DOUBLE_EQ(columnWidth(main, "leftcolumn"), c.leftWidth) << where;
    EXPECT_DOUBLE_EQ(columnWidth(main, "middlecolumn"), c.middleWidth) << where;
    EXPECT_DOUBLE_EQ(columnWidth(main, "rightcolumn"), c.rightWidth) << where;
    // Every column spans the window's height, the Today sidebar too with no entry to list.
    for (const char* column : {"leftcolumn", "middlecolumn", "rightcolumn"}) {
      // A hidden column may have no node, so the height is checked just for those found in the
      // tree.
      if (const ui::Node* node = main.host->tree().identity(column)) {
        EXPECT_DOUBLE_EQ(node->frame().height(), 800) << where << " " << column;
      }
    }
  }
}

// The columns of a phone take turns on the whole width: the screen starts on
// the Today sidebar, whose title bar hides it for the middle column; the Home
// tab's Calendar tile brings it back.
TEST(MainScreenColumns, APhoneShowsOneColumnAtATimeOnTheWholeWidth) {
  MainScreen main(ui::Idiom::phone);
  main.host->resize({390, 800});
  // Checks the widths together with two things drawn inside the middle column, because a column of
  // zero width could still let its content show.
  const auto expectColumns = [&](double left, double middle, const char* when) {
    EXPECT_DOUBLE_EQ(columnWidth(main, "leftcolumn"), left) << when;
    EXPECT_DOUBLE_EQ(columnWidth(main, "middlecolumn"), middle) << when;
    // Nothing of a collapsed middle column shows, not even its tab bar.
    EXPECT_EQ(main.host->role("tabView") != nullptr, middle > 0) << when;
    EXPECT_EQ(main.host->text("Music") != nullptr, middle > 0) << when;
  };
  expectColumns(390, 0, "at start");
  ASSERT_TRUE(main.host->tap("Calendar"));
  EXPECT_FALSE(main.root->showLeftColumn.get());
  expectColumns(0, 390, "left column hidden");
  // The right column is switched on first so that the next tap has to do two things: turn it off
  // and bring the left column back.
  main.root->showRightColumn.set(true);
  main.host->settle();
  // The same label now finds the Home tab's tile, as the left column and its title bar are gone.
  ASSERT_TRUE(main.host->tap("Calendar"));
  EXPECT_FALSE(main.root->showRightColumn.get());
  expectColumns(390, 0, "left column shown by the Calendar tile");
}

TEST(MainScreenColumns, TheTodaySidebarsToggleAlwaysEndsWithTheMiddleColumnShown) {
  // Despite its name the sidebar's toggle sets the middle column to shown instead of flipping it,
  // so both starting values must end at true. It also hides the left column, which on a phone
  // would otherwise keep the whole width.
  for (const bool middleBefore : {false, true}) {
    MainScreen main(ui::Idiom::phone);
    main.screen().showMiddleColumn.set(middleBefore);
    main.host->settle();
    const SidebarToday* sidebar = main.host->view<SidebarToday>();
    ASSERT_NE(sidebar, nullptr);
    sidebar->toggleMiddleColumn();
    main.host->settle();
    EXPECT_TRUE(main.screen().showMiddleColumn.get());
    EXPECT_FALSE(main.root->showLeftColumn.get());
  }
}

TEST(MainScreenColumns, TheTodaySidebarsSearchAndListsReachTheSharedState) {
  MainScreen main;
  const SidebarToday* sidebar = main.host->view<SidebarToday>();
  ASSERT_NE(sidebar, nullptr);
  // These three go through the sidebar to the AppStateSidebars object the fixture put in the
  // environment, while the picker selection further down goes to the main screen's own state.
  sidebar->searchText.set("walk");
  sidebar->showSearchPopover.set(true);
  sidebar->isSheetLoading.set(true);
  EXPECT_EQ(main.search->searchText.get(), "walk");
  EXPECT_TRUE(main.search->showSearchPopover.get());
  EXPECT_TRUE(main.search->isSheetLoading.get());

  sidebar->pickerSelection.set(PickerSelection::allView);
  EXPECT_EQ(main.screen().pickerSelection.get(), PickerSelection::allView);
  // The sidebar keeps the list it was first given (empty here) until its own refresh lands.
  EXPECT_TRUE(sidebar->entries.get().empty());
  EXPECT_FALSE(main.screen().entries.get().empty());
  // Pointers are compared, so this asks for the same object and not for an equal copy.
  EXPECT_EQ(sidebar->sharedViewModel, main.screen().sharedViewModel.shared());
  EXPECT_EQ(sidebar->eventStore, main.screen().eventStore);
  for (const bool flag : {sidebar->isReminderOn.get(), sidebar->isPhotoOn.get(), sidebar->isFolderOn.get(),
                          sidebar->isCalendarOn.get(), sidebar->isTextOn.get()})
    EXPECT_TRUE(flag);
}

TEST(MainScreenColumns, TheRightSidebarFlipsTheMiddleColumnAndSharesTheEntryButNotTheChat) {
  MainScreen main;
  main.root->showRightColumn.set(true);
  // Set on the screen and read from the sidebar, which covers the direction from parent to child;
  // the entry and the wake flag below cover the way back.
  main.screen().showSignInPopover.set(true);
  main.host->settle();
  const RightSidebar* sidebar = main.host->view<RightSidebar>();
  ASSERT_NE(sidebar, nullptr);
  EXPECT_TRUE(sidebar->showSignInPopover.get());
  // Holding the pointer keeps this chat alive, so a replacement could not turn up at the same
  // address and pass the comparison at the end.
  const std::shared_ptr<InteractiveSessionData> chat = sidebar->interactiveSession.shared();
  EXPECT_NE(chat, main.screen().sessionData.shared());
  EXPECT_EQ(sidebar->selectedPersonality, "Formal");

  // The middle column starts shown, so two calls give false and then true. This one really flips,
  // unlike the Today sidebar's toggle.
  for (const bool expected : {false, true}) {
    // The sidebar is looked up again for each call, as settling may redraw the screen and leave an
    // earlier pointer behind.
    main.host->view<RightSidebar>()->toggleMiddleColumn();
    main.host->settle();
    EXPECT_EQ(main.screen().showMiddleColumn.get(), expected);
  }
  const DiaryEntry other{.id = "other", .eventName = "Walk"};
  main.host->view<RightSidebar>()->entry.set(other);
  EXPECT_EQ(main.screen().selectedEntry.get(), other);
  main.host->view<RightSidebar>()->isWake.set(true);
  EXPECT_TRUE(main.screen().isWake.get());
  EXPECT_EQ(main.host->view<RightSidebar>()->interactiveSession.shared(), chat)
      << "the chat outlives the main screen's redraws";
}

TEST(MainScreenSections, TheJournalBrowserAndProjectsOpenEntriesInTheHomeEditor) {
  MainScreen main;
  // Runs one section's binding through both kinds of value: clearing the selection must leave the
  // current entry in place, and choosing an entry must carry it through the screen's selection
  // into the mounted editor.
  const auto opened = [&](const ui::Binding<std::optional<DiaryEntry>>& selectedEntry, const QString& id) {
    const DiaryEntry kept = main.screen().selectedEntry.get();
    selectedEntry.set(std::nullopt);
    main.host->settle();
    EXPECT_EQ(main.screen().selectedEntry.get(), kept);
    selectedEntry.set(DiaryEntry{.id = id, .eventName = id});
    main.host->settle();
    EXPECT_EQ(main.screen().mountedEditor->editor->entry.get().id, id);
  };
  const TopicsView* topics = main.host->view<TopicsView>();
  const ProjectsView* projects = main.host->view<ProjectsView>();
  ASSERT_NE(topics, nullptr);
  ASSERT_NE(projects, nullptr);
  opened(topics->selectedEntry, "from topics");
  // Looked up anew because opening the entry from topics has settled the host in between.
  opened(main.host->view<ProjectsView>()->selectedEntry, "from projects");

  // Both take the checker on the store of their own, not the editor's.
  EXPECT_EQ(main.host->view<TopicsView>()->photoChecker, main.screen().photoChecker.shared());
  EXPECT_EQ(main.host->view<ProjectsView>()->photoChecker, main.screen().photoChecker.shared());
  EXPECT_NE(main.screen().photoChecker.shared(), main.screen().photoCheckerForDetailView.shared());
  main.host->view<ProjectsView>()->isProjectSelected.set(true);
  EXPECT_TRUE(main.screen().isProjectSelected.get());
}

TEST(MainScreenEditor, TheEditorSharesTheScreensChatAndItsSelectionCompleteStartsAFreshEntry) {
  storeName("Ada");
  MainScreen main;
  // A copy of the editor made outside the tree. Its callbacks still act on the mounted screen's
  // state, which is how completing a selection can change the selected entry below.
  const DetailView editor = main.screen().HomeMiddleDetail();
  EXPECT_EQ(editor.sessionData, main.screen().sessionData.shared());
  EXPECT_EQ(editor.sharedViewModel, main.screen().sharedViewModel.shared());
  EXPECT_EQ(editor.authManager, AuthorizationManager::shared());

  const QString first = main.screen().selectedEntry.get().id;
  editor.onSelectionComplete();
  main.host->settle();
  EXPECT_NE(main.screen().selectedEntry.get().id, first);
  EXPECT_EQ(main.screen().selectedEntry.get().eventName, "Ada's Orvel");
  // The replaced entry is not saved on the way out: the store still has no event under its id.
  EXPECT_FALSE(AuthorizationManager::shared()->eventStore().eventWithIdentifier(first));
}

TEST(MainScreenLifetime, AnUnmountedScreenFreesItsModelsAndTheSidebarsRefreshTimer) {
  for (const ui::Idiom idiom : {ui::Idiom::phone, ui::Idiom::pad, ui::Idiom::mac}) {
    SCOPED_TRACE(MainScreen::idiomName(idiom).toStdString());
    // Weak pointers watch the objects without keeping them alive, and they are declared outside
    // the block so they can be asked after the screen is gone.
    std::weak_ptr<foundation::RepeatingTimer> timer;
    std::weak_ptr<SharedViewModel> sharedViewModel;
    std::weak_ptr<InteractiveSessionData> sessionData;
    std::weak_ptr<ContentView::MountedEditor> mountedEditor;
    {
      MainScreen main(idiom);
      main.host->advance(61); // the refresh timer has ticked
      const SidebarToday* sidebar = main.host->tree().view<SidebarToday>();
      ASSERT_NE(sidebar, nullptr);
      timer = *sidebar->timer;
      // Without this check a timer that never existed would count as freed, since an empty weak
      // pointer also reports itself expired.
      ASSERT_FALSE(timer.expired());
      sharedViewModel = main.screen().sharedViewModel.shared();
      sessionData = main.screen().sessionData.shared();
      mountedEditor = main.screen().mountedEditor.shared();
      ASSERT_TRUE(mountedEditor.lock()->editor) << "the editor has appeared";
    }
    // The fixture has been destroyed at the end of the block, host first. A cycle, such as a timer
    // callback that owns the screen's models, would keep some of these alive and show up here.
    EXPECT_TRUE(timer.expired());
    EXPECT_TRUE(sharedViewModel.expired());
    EXPECT_TRUE(sessionData.expired());
    EXPECT_TRUE(mountedEditor.expired());
  }
}
