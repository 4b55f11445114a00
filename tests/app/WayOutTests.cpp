// The ways out of the entry open in the Home tab's editor that the window
// offers: another card of the Today sidebar, the window's close, the quit and
// SIGTERM, with words typed into the editor and the way out of a refused
// save; and the window's close and the quit with a card of the Projects tab
// edited.

#include "LaunchedApp.h"
#include "MainScreenFixture.h"

#include "ReadOnlyFolder.h"
#include "SecondProcess.h"
#include "TestEnvironment.h"

#include "appstate/EntrySwitch.h"
#include "editor/DetailView.h"
#include "foundation/Files.h"
#include "projects/DetailEntryProject.h"
#include "projects/ProjectsView.h"
#include "ui/HostingWidget.h"
#include "uikit/UIViewController.h"

#include <QDirIterator>
#include <QMainWindow>
#include <QTest>
#include <QPlainTextEdit>

#include <cstdio>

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

// The views of the launched window, and input as the platform delivers it.
class Window {
public:
  explicit Window(const RunningApp& app) : app_(app) {}

  ui::HostingWidget& hosting() const {
    return *dynamic_cast<ui::HostingWidget*>(app_.delegate.window()->rootViewController()->view());
  }
  QMainWindow* window() const { return app_.delegate.window()->qWindow(); }
  template <class View> const View* view() const {
    const ui::Node* node = find(hosting().runtime().window().root(),
                                [](const ui::Node& n) { return n.primitive().type() == typeid(View); });
    return node ? &static_cast<const ui::detail::ViewPrimitive<View>&>(node->primitive()).view() : nullptr;
  }
  // The text `text` on the topmost surface that shows it.
  const ui::Node* text(const QString& text) const {
    const auto& surfaces = hosting().runtime().surfaces();
    for (auto surface = surfaces.rbegin(); surface != surfaces.rend(); ++surface)
      if (const ui::Node* found = find((*surface)->root(), [&](const ui::Node& n) {
            return n.primitive().role() == QLatin1String("text") && n.primitive().label() == text;
          }))
        return found;
    return nullptr;
  }
  // A click at the middle of `node`, as the mouse gives it.
  void click(const ui::Node& node) const {
    const QPoint point = hosting().mapTo(window(), node.frame().center().toPoint());
    QTest::mouseMove(window()->windowHandle(), point);
    QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, point);
  }
  // The editor's text field while it shows `shown`.
  QPlainTextEdit* textField(const QString& shown) const {
    for (QPlainTextEdit* field : window()->findChildren<QPlainTextEdit*>())
      if (field->toPlainText() == shown) return field;
    return nullptr;
  }
  // Types `typed` at the end of the field, as the keyboard gives it.
  static void typeAtEnd(QPlainTextEdit& field, const QString& typed) {
    QTest::mouseClick(field.viewport(), Qt::LeftButton);
    QTest::keyClick(&field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(&field, typed);
  }

private:
  static const ui::Node* find(const ui::Node& node, const std::function<bool(const ui::Node&)>& match) {
    if (match(node)) return &node;
    for (const auto& child : node.children())
      if (const ui::Node* found = find(*child, match)) return found;
    return nullptr;
  }
  const RunningApp& app_;
};

// The launched window with the manual clock.
class LaunchedWindow : public testing::Test, public Window {
protected:
  LaunchedWindow() : Window(app) { setAccess(eventkit::AuthorizationStatus::fullAccess); }
  ~LaunchedWindow() override { eventkit::EventStore::clearInjectedAuthorizationStatuses(); }

  void settle() {
    for (int turn = 0; turn < 20; ++turn) {
      foundation::Background::waitForIdle();
      app.clock.advance(0.1);
      while (hosting().runtime().hasPendingWork()) hosting().runtime().update();
      QCoreApplication::processEvents();
    }
  }
  QString calendarFolder() const {
    eventkit::EventStore& store = AuthorizationManager::shared()->eventStore();
    return store.calendarsFolder() + u'/' + store.defaultCalendarForNewEvents()->calendarIdentifier;
  }

  // A user with a name: the window opens on the Home tab without the name sheet.
  const bool named = (storeName("Ada"), true);
  LaunchedApp app;
};

// The calendar files, by path.
std::map<QString, QByteArray> calendarFiles() {
  std::map<QString, QByteArray> files;
  for (QDirIterator it(AuthorizationManager::shared()->eventStore().calendarsFolder(), {"*.ics"}, QDir::Files,
                       QDirIterator::Subdirectories);
       it.hasNext();) {
    const QString path = it.next();
    files[path] = foundation::readFile(path).data;
  }
  return files;
}

// A file's DESCRIPTION, unfolded and unescaped.
QString notesOf(QByteArray bytes) {
  QString text = QString::fromUtf8(bytes);
  text.replace("\r\n", "\n").replace("\n ", "");
  for (const QString& line : text.split(u'\n'))
    if (line.startsWith("DESCRIPTION:"))
      return line.mid(12).replace("\\n", "\n").replace("\\,", ",").replace("\\;", ";").replace("\\\\", "\\");
  return QStringLiteral("<no notes>");
}

// The entry "Alpha", its card clicked in the Today sidebar, and words typed
// at the end of its text in the Home tab's editor.
class LaunchedHomeEditor : public LaunchedWindow {
protected:
  LaunchedHomeEditor() {
    alpha = testsupport::savedThroughSharedStore(
        app.clock, DiaryEntry{.id = "new", .date = app.clock.now(), .text = "Alpha words\n > #Work", .eventName = "Alpha"});
    app.clock.advance(31); // the sidebar's refresh lists it
    settle();
    const ui::Node* card = text("Alpha");
    if (!card) return;
    click(*card);
    settle();

    QPlainTextEdit* field = textField("Alpha words");
    if (!field) return;
    typeAtEnd(*field, ", typed");
    settle();
    typed = view<DetailView>()->editingText.get() == "Alpha words, typed";
  }
  // Another program rewrites Alpha's file.
  void rewriteElsewhere() {
    const auto files = calendarFiles();
    ASSERT_EQ(files.size(), 1u);
    path = files.begin()->first;
    QByteArray bytes = files.begin()->second;
    bytes.replace("Alpha words", "Alpha words from a peer");
    ASSERT_TRUE(foundation::writeFileAtomically(path, bytes));
    peerBytes = bytes;
  }

  DiaryEntry alpha;
  bool typed = false;
  QString path;
  QByteArray peerBytes;
};

TEST_F(LaunchedHomeEditor, TheWindowsCloseSavesTheWordsTypedInTheEditorBeforeItCloses) {
  ASSERT_TRUE(typed);
  window()->close();
  settle();
  EXPECT_FALSE(window()->isVisible());
  const auto files = calendarFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(notesOf(files.begin()->second), "Alpha words, typed\n > #Work");
}

TEST_F(LaunchedHomeEditor, TheQuitSavesTheWordsTypedInTheEditorBeforeItEnds) {
  ASSERT_TRUE(typed);
  bool finished = false;
  app.delegate.applicationWillTerminate(app.application, [&finished] { finished = true; });
  settle();
  EXPECT_TRUE(finished);
  const auto files = calendarFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(notesOf(files.begin()->second), "Alpha words, typed\n > #Work");
}

// Another program changed the entry: the close offers the way out, and once
// it is taken the window closes with both versions on disk.
TEST_F(LaunchedHomeEditor, ARefusalAtTheCloseOffersTheWayOutAndClosesWithBothVersionsOnDisk) {
  ASSERT_TRUE(typed);
  rewriteElsewhere();
  window()->close();
  settle();
  EXPECT_TRUE(window()->isVisible());
  ASSERT_NE(text("Entry Not Saved"), nullptr);
  ASSERT_NE(text("Keep as New Entry"), nullptr);
  click(*text("Keep as New Entry"));
  settle();
  EXPECT_FALSE(window()->isVisible());
  const auto files = calendarFiles();
  ASSERT_EQ(files.size(), 2u);
  for (const auto& [file, bytes] : files) {
    if (file == path)
      EXPECT_EQ(bytes, peerBytes) << "the other program's version stays as it wrote it";
    else
      EXPECT_EQ(notesOf(bytes), "Alpha words, typed\n > #Work");
  }
}

// The launched window on the Projects tab with Garden's card shown.
class LaunchedProjectCard : public LaunchedWindow {
protected:
  LaunchedProjectCard() {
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

  const QString gardenBlock = "\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Home";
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

// A second start of the application on the system clock, with SIGTERM
// handled as the program handles it: it opens the card named by its argument,
// types at the end of its text, writes "typed" and runs until it ends.
const testsupport::SecondProcessStep typeStep("app.typeThenRun", [](const QStringList& arguments) {
  const QString title = arguments.value(0);
  setAccess(eventkit::AuthorizationStatus::fullAccess);
  if (!QTest::qWaitFor([] { return AuthorizationManager::shared()->isCalendarAccessGranted.get(); }, 20'000))
    return 2;
  RunningApp app;
  app.application.handleTermination();
  const Window window(app);
  if (!QTest::qWaitFor([&] { return window.text(title) != nullptr; }, 20'000)) return 3;
  window.click(*window.text(title));
  QPlainTextEdit* field = nullptr;
  if (!QTest::qWaitFor([&] { return (field = window.textField(title + " words")) != nullptr; }, 20'000)) return 4;
  // The opening has read the entry once its texts have a version, and the
  // field takes typing once the window shows that.
  if (!QTest::qWaitFor(
          [&] {
            return window.view<DetailView>()->owner.get().version.has_value() && field->isEnabled() &&
                   !field->isReadOnly();
          },
          20'000))
    return 5;
  Window::typeAtEnd(*field, ", typed");
  if (!QTest::qWaitFor([&] { return window.view<DetailView>()->editingText.get() == title + " words, typed"; },
                       20'000))
    return 6;
  std::printf("typed\n");
  std::fflush(stdout);
  return QCoreApplication::exec();
});

// SIGTERM to the running application saves what was typed into its entry;
// when another program changed the entry meanwhile, the words are kept as a
// new entry beside it, whose file stays as that program wrote it.
TEST(WayOutAtSigterm, TheWordsTypedAreSavedOrKeptAsANewEntryBesideAnotherProgramsVersion) {
  for (const bool changedElsewhere : {false, true}) {
    SCOPED_TRACE(changedElsewhere ? "changed elsewhere" : "unchanged");
    testsupport::endTestHome();
    testsupport::startTestHome();
    // Today, as the second process's system clock has it.
    const foundation::Date now = foundation::Date::now();
    foundation::ManualClock clock(now);
    setAccess(eventkit::AuthorizationStatus::fullAccess);
    storeName("Ada");
    testsupport::savedThroughSharedStore(
        clock, DiaryEntry{.id = "new", .date = now, .text = "Alpha words\n > #Work", .eventName = "Alpha"});
    eventkit::EventStore::clearInjectedAuthorizationStatuses();
    const auto before = calendarFiles();
    ASSERT_EQ(before.size(), 1u);
    const auto& [path, bytes] = *before.begin();

    testsupport::SecondProcess app("app.typeThenRun", {"Alpha"});
    const bool typed = app.waitForLine("typed");
    QByteArray peerBytes = bytes;
    if (typed && changedElsewhere) {
      peerBytes.replace("Alpha words", "Alpha words from a peer");
      ASSERT_TRUE(foundation::writeFileAtomically(path, peerBytes));
    }
    app.terminate();
    const testsupport::SecondProcessRun run = app.finish();
    ASSERT_TRUE(typed) << run.exitCode << "\n" << run.log.join("\n").toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.log.join("\n").toStdString();

    const auto after = calendarFiles();
    ASSERT_EQ(after.size(), changedElsewhere ? 2u : 1u);
    for (const auto& [file, written] : after) {
      if (file == path && changedElsewhere)
        EXPECT_EQ(written, peerBytes) << "the other program's version stays as it wrote it";
      else
        EXPECT_EQ(notesOf(written), "Alpha words, typed\n > #Work");
    }
  }
}

} // namespace
