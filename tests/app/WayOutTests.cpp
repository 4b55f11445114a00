// The ways out of the entry open in the Home tab's editor that the window
// offers: another card of the Today sidebar, and the window's close.

#include "LaunchedApp.h"
#include "MainScreenFixture.h"

#include "appstate/EntrySwitch.h"
#include "foundation/Files.h"
#include "ui/HostingWidget.h"

#include <QDirIterator>
#include <QMainWindow>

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

} // namespace
