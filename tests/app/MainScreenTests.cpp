#include "appstate/AppStateSidebars.h"
#include "app/ContentView.h"

#include "eventkit/EventStore.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Settings.h"
#include "store/AuthorizationManager.h"
#include "store/SettingsManager.h"
#include "ui/Node.h"
#include "ui/TestHost.h"
#include "uikit/UIColor.h"

#include <gtest/gtest.h>

#include <optional>

using eventkit::AuthorizationStatus;
using eventkit::EntityType;

namespace {

void setAccess(AuthorizationStatus status) {
  eventkit::EventStore::injectAuthorizationStatus(EntityType::event, status);
  eventkit::EventStore::injectAuthorizationStatus(EntityType::reminder, status);
  AuthorizationManager::shared()->checkCalendarAuthorizationStatus();
}

// The values the root view binds into the main screen.
struct RootValues : ui::ObservableObject {
  ui::Published<bool> showLeftColumn{true};
  ui::Published<bool> showRightColumn{false};
  ui::Published<bool> showBottomRowSum{true};
  ui::Published<int> selectedTab{0};
  ui::Published<int> screenNumber{1};
};

// Shows the main screen in its own node and keeps a live copy of it, so a test
// reads its state and runs its operations as its own controls would.
struct Probe {
  ContentView screen;
  std::shared_ptr<std::optional<ContentView>> live;
  ui::Element body() const {
    *live = screen;
    return screen.body();
  }
};

struct MainScreen {
  explicit MainScreen(ui::Idiom idiom = ui::Idiom::mac,
                      AuthorizationStatus access = AuthorizationStatus::fullAccess)
      : idiomSetting("deviceIdiom", idiomName(idiom)) {
    setAccess(access);
    clock.runUntilIdle();
    host.emplace(ui::Element(Probe{ContentView(ui::bind(root, &RootValues::showLeftColumn),
                                               ui::bind(root, &RootValues::showRightColumn),
                                               ui::bind(root, &RootValues::showBottomRowSum), clock.now(),
                                               clock.now(), ui::bind(root, &RootValues::selectedTab),
                                               ui::bind(root, &RootValues::screenNumber)),
                                   live})
                     .environmentObject(std::make_shared<AppStateSidebars>()),
                 ui::TestHost::Options{.size = {1200, 900}, .idiom = idiom});
    host->settle();
  }
  ~MainScreen() {
    host.reset();
    eventkit::EventStore::clearInjectedAuthorizationStatuses();
  }

  static QString idiomName(ui::Idiom idiom) {
    return idiom == ui::Idiom::phone ? "phone" : idiom == ui::Idiom::pad ? "pad" : "mac";
  }
  const ContentView& screen() const { return live->value(); }
  std::vector<QString> entryIds() const {
    std::vector<QString> ids;
    for (const DiaryEntry& entry : screen().entries.get()) ids.push_back(entry.id);
    return ids;
  }

  foundation::ManualClock clock;
  foundation::ScopedSetting idiomSetting;
  std::shared_ptr<RootValues> root = std::make_shared<RootValues>();
  std::shared_ptr<std::optional<ContentView>> live = std::make_shared<std::optional<ContentView>>();
  std::optional<ui::TestHost> host;
};

void storeName(const QString& name) {
  UserSettings settings = SettingsManager::shared()->load();
  settings.username = name;
  SettingsManager::shared()->save(settings);
}

DiaryEntry saveEvent(foundation::ManualClock& clock, foundation::Date date, const QString& title) {
  std::optional<DiaryEntry> saved;
  AuthorizationManager::shared()->saveEntry(DiaryEntry{.id = "new", .date = date, .eventName = title},
                                            [&](foundation::Result<DiaryEntry> result) {
                                              if (result.ok()) saved = result.value();
                                            });
  clock.runUntilIdle();
  EXPECT_TRUE(saved);
  return saved.value_or(DiaryEntry{});
}

} // namespace

TEST(MainScreenState, StartsWithOneUnsavedGrayEntryTitledAfterTheStoredName) {
  struct Case {
    QString storedName;
    QString title;
  };
  for (const Case& c : {Case{"", ""}, Case{"Ada", "Ada's Orvel"}, Case{" Bo ", " Bo 's Orvel"}}) {
    storeName(c.storedName);
    MainScreen main;
    const DiaryEntry& entry = main.screen().selectedEntry.get();
    EXPECT_EQ(entry.eventName, c.title);
    EXPECT_EQ(entry.associatedColor, uikit::UIColor::gray());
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
  const QColor calendarColour = AuthorizationManager::shared()->getAssociatedColor(saved.id);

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
    EXPECT_NE(made.id, main.screen().createNewEntry().id);
  }
}

TEST(MainScreenOperations, SavingHidesTheMiddleColumnOnlyOnAPhoneWithTheLeftColumnShown) {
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
    main.host->settle();
    main.screen().onSaveAction();
    EXPECT_EQ(main.screen().showMiddleColumn.get(), c.middleAfterSave)
        << MainScreen::idiomName(c.idiom).toStdString();
  }
}

TEST(MainScreenOperations, WithoutCalendarAccessARefreshLogsTheFailureAndKeepsTheList) {
  MainScreen main(ui::Idiom::mac, AuthorizationStatus::denied);
  const std::vector<QString> before = main.entryIds();
  foundation::LogCapture log;
  main.screen().refreshHome();
  main.clock.runUntilIdle();
  EXPECT_TRUE(log.contains("Failed to fetch calendars: Calendar access not granted."));
  EXPECT_EQ(main.entryIds(), before);
  EXPECT_TRUE(main.screen().selectedCalendars.get().empty());
}

TEST(MainScreenOperations, ARefreshSelectsEveryCalendarAndListsTheStoresEntriesInTheSortOrder) {
  MainScreen main;
  const foundation::Date now = main.clock.now();
  const DiaryEntry middle = saveEvent(main.clock, now.addingTimeInterval(-3600), "Middle");
  const DiaryEntry newest = saveEvent(main.clock, now, "Newest");
  const DiaryEntry oldest = saveEvent(main.clock, now.addingTimeInterval(-7200), "Oldest");

  main.screen().refreshHome();
  main.clock.runUntilIdle();
  EXPECT_EQ(main.entryIds(), (std::vector<QString>{newest.id, middle.id, oldest.id}));
  EXPECT_FALSE(main.screen().selectedCalendars.get().empty());

  main.screen().sortOrder.set(ContentView::SortOrder::ascending);
  main.screen().refreshHome();
  main.clock.runUntilIdle();
  EXPECT_EQ(main.entryIds(), (std::vector<QString>{oldest.id, middle.id, newest.id}));
}

TEST(MainScreenTabs, ChangingTheTabRecordsItAndRefreshesOnlyOnTheMac) {
  const struct {
    ui::Idiom idiom;
    bool refreshes;
  } cases[] = {{ui::Idiom::mac, true}, {ui::Idiom::pad, false}};
  for (const auto& c : cases) {
    MainScreen main(c.idiom);
    const DiaryEntry saved = saveEvent(main.clock, main.clock.now(), "Walk");
    const std::vector<QString> before = main.entryIds();
    main.root->selectedTab.set(2);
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
  const std::optional<DetailView>& editor = main.screen().mountedEditor->editor;
  ASSERT_TRUE(editor);
  const QString first = main.screen().selectedEntry.get().id;
  EXPECT_EQ(editor->entry.get().id, first);

  main.screen().HomeMiddleDetail().newEntryAction();
  main.host->settle();
  EXPECT_NE(main.screen().selectedEntry.get().id, first);
  EXPECT_EQ(main.screen().selectedEntry.get().eventName, "Ada's Orvel");
  EXPECT_EQ(editor->entry.get().id, main.screen().selectedEntry.get().id);

  editor->editingText.set("typed");
  EXPECT_EQ(main.screen().editingText.get(), "typed");
}

TEST(MainScreenEditor, TheEditorsSaveCallbackIsTheScreensSaveAction) {
  MainScreen main(ui::Idiom::phone);
  ASSERT_TRUE(main.screen().mountedEditor->editor);
  main.screen().HomeMiddleDetail().onSave();
  EXPECT_FALSE(main.screen().showMiddleColumn.get());
}

TEST(MainScreenEditor, TheSidebarsNewEntryEmptiesTheTextsAndKeepsTheSelectedEntry) {
  MainScreen main;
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
    const bool hasTabBar = idiom != ui::Idiom::mac;
    EXPECT_EQ(main.host->symbol("house.lodge.fill") != nullptr, hasTabBar)
        << MainScreen::idiomName(idiom).toStdString();
    if (!hasTabBar) continue;
    // A phone's middle column takes the whole width once the left column is hidden.
    main.root->showLeftColumn.set(false);
    main.host->settle();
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
      EXPECT_EQ(main.root->selectedTab.get(), tab);
      EXPECT_EQ(main.screen().previousTab.get(), tab);
    }
  }
}
