// The ways out of the entry open in the Home tab's editor that the window
// offers: another card of the Today sidebar, and the window's close; and
// the window's close and the quit with a card of the Projects tab edited.

#include "LaunchedApp.h"
#include "MainScreenFixture.h"

#include "ReadOnlyFolder.h"

#include "appstate/EntrySwitch.h"
#include "foundation/Files.h"
#include "projects/DetailEntryProject.h"
#include "projects/ProjectsView.h"
#include "ui/HostingWidget.h"

#include <QDirIterator>
#include <QMainWindow>

#include <map>

namespace {

// The notes as written in the event's calendar file (its DESCRIPTION),
// unfolded and unescaped.
QString notesInFile(const QString& identifier) {
  QDirIterator files(AuthorizationManager::shared()->eventStore().calendarsFolder(), {identifier + ".ics"},
                     QDir::Files, QDirIterator::Subdirectories);
  if (!files.hasNext()) return QStringLiteral("<no file>");
  QString text = QString::fromUtf8(foundation::readFile(files.next()).data);
  text.replace("\r\n", "\n").replace("\n ", "");
  for (const QString& line : text.split(u'\n'))
    if (line.startsWith("DESCRIPTION:"))
      return line.mid(12).replace("\\n", "\n").replace("\\,", ",").replace("\\;", ";").replace("\\\\", "\\");
  return QStringLiteral("<no notes>");
}

TEST(WayOutOfTheEditor, TypedWordsAreSavedBeforeAnotherCardOpensAndOnlyThen) {
  MainScreen main;
  const DiaryEntry alpha = testsupport::savedThroughSharedStore(
      main.clock, DiaryEntry{.id = "new", .date = main.clock.now(), .text = "Alpha words", .eventName = "Alpha"});
  const DiaryEntry beta = testsupport::savedThroughSharedStore(
      main.clock,
      DiaryEntry{.id = "new", .date = main.clock.now().addingTimeInterval(600), .text = "Beta words", .eventName = "Beta"});
  main.host->advance(31); // the sidebar's refresh lists them
  ASSERT_TRUE(main.host->tap("Alpha"));
  main.host->advance(2.5);
  ASSERT_EQ(main.screen().selectedEntry.get().id, alpha.id);
  ASSERT_EQ(main.screen().editingText.get(), "Alpha words");

  main.screen().editingText.set("Alpha words, and typed");
  main.host->settle();
  ASSERT_TRUE(main.host->tap("Beta"));
  main.host->advance(2.5);
  EXPECT_EQ(main.screen().selectedEntry.get().id, beta.id);
  EXPECT_EQ(notesInFile(alpha.id), "Alpha words, and typed\n");
  EXPECT_EQ(main.screen().editingText.get(), "Beta words");

  // Nothing typed in Beta: going back to Alpha writes nothing to Beta.
  ASSERT_TRUE(main.host->tap("Alpha"));
  main.host->advance(2.5);
  EXPECT_EQ(main.screen().selectedEntry.get().id, alpha.id);
  EXPECT_EQ(notesInFile(beta.id), "Beta words");
  EXPECT_EQ(main.screen().editingText.get(), "Alpha words, and typed");
}

// The window closes once the editor's keeper has kept the typed texts; a
// refused save keeps it open, and the next close asks again.
TEST(WayOutOfTheEditor, TheWindowClosesOnceTheTypedTextsAreKept) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched);
  QMainWindow* window = app.delegate.window()->qWindow();
  EntrySwitch::Answer pending;
  int asked = 0;
  auto keeper = std::make_shared<EntrySwitch::Keeper>([&](EntrySwitch::Answer answer) {
    ++asked;
    pending = std::move(answer);
  });
  EntrySwitch::shared()->attach(keeper);

  window->close();
  EXPECT_TRUE(window->isVisible()) << "held while the texts are saved";
  EXPECT_EQ(asked, 1);
  window->close();
  EXPECT_EQ(asked, 1) << "a second close waits for the same save";
  std::exchange(pending, {})(false);
  EXPECT_TRUE(window->isVisible()) << "a refused save keeps the window";

  window->close();
  EXPECT_EQ(asked, 2);
  std::exchange(pending, {})(true);
  EXPECT_FALSE(window->isVisible());
}

// The close asks the editor, then each card that keeps typed text of its
// own, every one even after a refusal, and closes only when all kept
// theirs; opening another entry asks the editor alone.
TEST(WayOutOfTheEditor, TheCloseAsksTheEditorThenEveryCardAndAnOpeningAsksTheEditorAlone) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched);
  QMainWindow* window = app.delegate.window()->qWindow();
  QStringList asked;
  std::map<QString, EntrySwitch::Answer> pending;
  const auto keeper = [&](const QString& name) {
    return std::make_shared<EntrySwitch::Keeper>([&asked, &pending, name](EntrySwitch::Answer answer) {
      asked << name;
      pending[name] = std::move(answer);
    });
  };
  const auto answer = [&](const QString& name, bool kept) { std::exchange(pending[name], {})(kept); };
  const auto editor = keeper("editor");
  const auto first = keeper("first card");
  auto second = keeper("second card");
  EntrySwitch::shared()->attach(editor);
  EntrySwitch::shared()->attachCard(first);
  EntrySwitch::shared()->attachCard(second);
  EntrySwitch::shared()->attachCard(first);

  bool opened = false;
  EntrySwitch::shared()->open([&opened] { opened = true; });
  answer("editor", true);
  EXPECT_TRUE(opened);
  EXPECT_EQ(asked, QStringList{"editor"});

  asked.clear();
  window->close();
  answer("editor", true);
  answer("first card", false);
  answer("second card", true);
  EXPECT_EQ(asked, QStringList({"editor", "first card", "second card"}));
  EXPECT_TRUE(window->isVisible()) << "a card's refused save keeps the window";

  // A card gone from the screen is asked no more.
  second.reset();
  asked.clear();
  window->close();
  answer("editor", true);
  answer("first card", true);
  EXPECT_EQ(asked, QStringList({"editor", "first card"}));
  EXPECT_FALSE(window->isVisible());
}

// The launched window on the Projects tab with Garden's card shown.
class LaunchedProjectCard : public testing::Test {
protected:
  LaunchedProjectCard() {
    setAccess(eventkit::AuthorizationStatus::fullAccess);
    garden = testsupport::savedThroughSharedStore(app.clock, DiaryEntry{.id = "new",
                                                                        .date = app.clock.now(),
                                                                        .text = "Plan the beds" + gardenBlock,
                                                                        .eventName = "Garden plan"});
    app.delegate.selectProjectsTab();
    settle();
    const ProjectsView* tab = view<ProjectsView>();
    if (tab) tab->currentProject.set(QString("Garden"));
    settle();
  }
  ~LaunchedProjectCard() override { eventkit::EventStore::clearInjectedAuthorizationStatuses(); }

  ui::HostingWidget& hosting() const {
    return *dynamic_cast<ui::HostingWidget*>(app.delegate.window()->rootViewController()->view());
  }
  void settle() {
    for (int turn = 0; turn < 20; ++turn) {
      foundation::Background::waitForIdle();
      app.clock.advance(0.1);
      while (hosting().runtime().hasPendingWork()) hosting().runtime().update();
    }
  }
  template <class View> const View* view() const {
    const ui::Node* node = firstOf(typeid(View), hosting().runtime().window().root());
    return node ? &static_cast<const ui::detail::ViewPrimitive<View>&>(node->primitive()).view() : nullptr;
  }
  static const ui::Node* firstOf(const std::type_info& type, const ui::Node& node) {
    if (node.primitive().type() == type) return &node;
    for (const auto& child : node.children())
      if (const ui::Node* found = firstOf(type, *child)) return found;
    return nullptr;
  }
  QMainWindow* window() const { return app.delegate.window()->qWindow(); }
  QString calendarFolder() const {
    eventkit::EventStore& store = AuthorizationManager::shared()->eventStore();
    return store.calendarsFolder() + u'/' + store.defaultCalendarForNewEvents()->calendarIdentifier;
  }

  const QString gardenBlock = "\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home";
  LaunchedApp app;
  DiaryEntry garden;
};

TEST_F(LaunchedProjectCard, TheWindowsCloseSavesTheEditedCardBeforeItCloses) {
  ASSERT_NE(view<DetailEntryProject>(), nullptr);
  view<DetailEntryProject>()->state.editingText.set("Typed. Plan the beds\n");
  settle();
  window()->close();
  EXPECT_TRUE(window()->isVisible()) << "held while the card saves";
  settle();
  EXPECT_FALSE(window()->isVisible());
  EXPECT_EQ(notesInFile(garden.id), "Typed. Plan the beds" + gardenBlock);
}

TEST_F(LaunchedProjectCard, TheQuitSavesTheEditedCardBeforeItEnds) {
  ASSERT_NE(view<DetailEntryProject>(), nullptr);
  view<DetailEntryProject>()->state.editingText.set("Typed. Plan the beds\n");
  settle();
  bool finished = false;
  app.delegate.applicationWillTerminate(app.application, [&finished] { finished = true; });
  settle();
  EXPECT_TRUE(finished);
  EXPECT_EQ(notesInFile(garden.id), "Typed. Plan the beds" + gardenBlock);
}

TEST_F(LaunchedProjectCard, ARefusedSaveAtTheCloseKeepsTheWindowTheCardsTextAndSaysWhy) {
  ASSERT_NE(view<DetailEntryProject>(), nullptr);
  view<DetailEntryProject>()->state.editingText.set("Typed. Plan the beds\n");
  settle();
  {
    const ReadOnlyFolder readOnly(calendarFolder());
    ASSERT_TRUE(readOnly.works());
    window()->close();
    settle();
    EXPECT_TRUE(window()->isVisible());
    const DetailEntryProject* card = view<DetailEntryProject>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->state.showErrorAlert.get());
    EXPECT_TRUE(card->state.errorMessage.get().startsWith("Error saving entry: "));
    EXPECT_EQ(card->state.editingText.get(), "Typed. Plan the beds\n");
  }
  EXPECT_EQ(notesInFile(garden.id), "Plan the beds" + gardenBlock);
}

} // namespace
