// The launched window as a client of Qt's accessibility (a screen reader)
// reads it: the toolbar's buttons, the Today sidebar's cards, the editor's
// fields and "Save", the new event's sheet, each found by role and name and
// pressed or typed into through the interface, doing what a click and the
// keyboard do.

#include "CalendarFile.h"
#include "EventFiles.h"
#include "LaunchedApp.h"

#include "foundation/Files.h"
#include "foundation/Settings.h"
#include "store/SettingsManager.h"
#include "ui/HostingWidget.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <functional>

namespace {

void storeName(const QString& name) {
  UserSettings settings = SettingsManager::shared()->load();
  settings.username = name;
  SettingsManager::shared()->save(settings);
}

void settle(LaunchedApp& app) {
  app.clock.runUntilIdle();
  QCoreApplication::processEvents();
  auto* hosting = dynamic_cast<ui::HostingWidget*>(app.delegate.window()->rootViewController()->view());
  while (hosting && hosting->runtime().hasPendingWork()) hosting->runtime().update();
  app.clock.runUntilIdle();
}

// Every interface below `from`, depth first, that `matches`.
void collect(QAccessibleInterface* from, const std::function<bool(QAccessibleInterface&)>& matches,
             std::vector<QAccessibleInterface*>& found) {
  if (!from) return;
  if (matches(*from)) found.push_back(from);
  for (int i = 0; i < from->childCount(); ++i) collect(from->child(i), matches, found);
}

QAccessibleInterface* first(QAccessibleInterface* from,
                            const std::function<bool(QAccessibleInterface&)>& matches) {
  std::vector<QAccessibleInterface*> found;
  collect(from, matches, found);
  return found.empty() ? nullptr : found.front();
}

auto named(QAccessible::Role role, const QString& name) {
  return [role, name](QAccessibleInterface& face) {
    return face.role() == role && face.text(QAccessible::Name) == name;
  };
}

void press(QAccessibleInterface* face) {
  ASSERT_TRUE(face);
  ASSERT_TRUE(face->actionInterface());
  face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

QAccessibleInterface* windowInterface(LaunchedApp& app) {
  return QAccessible::queryAccessibleInterface(app.delegate.window()->qWindow());
}

class AccessibleWindow : public testing::TestWithParam<const char*> {};

// A card of the Today sidebar opens its entry; words typed through the text
// field's own interface are written by the editor's "Save".
TEST_P(AccessibleWindow, ACardOpensItsEntryAndSaveWritesWhatWasTyped) {
  storeName("Ada");
  foundation::ScopedSetting idiom("deviceIdiom", GetParam());
  writeEvent("alpha", "20260101T060000Z", "20260101T063000Z", "Alpha", "Alpha words");
  writeEvent("beta", "20260101T070000Z", "20260101T073000Z", "Beta", "Beta words");
  LaunchedApp app;
  ASSERT_TRUE(app.launched);
  app.clock.advance(2.0);
  settle(app);

  QAccessibleInterface* card = first(windowInterface(app), [](QAccessibleInterface& face) {
    return face.role() == QAccessible::Button && face.text(QAccessible::Name).contains("Beta");
  });
  press(card);
  app.clock.advance(2.5);
  settle(app);

  QAccessibleInterface* text = first(windowInterface(app), [](QAccessibleInterface& face) {
    return face.role() == QAccessible::EditableText && face.textInterface() &&
           face.textInterface()->text(0, face.textInterface()->characterCount()) == "Beta words";
  });
  ASSERT_TRUE(text) << "the editor shows Beta's words in a field a client can edit";
  ASSERT_TRUE(text->editableTextInterface());
  text->editableTextInterface()->insertText(text->textInterface()->characterCount(), ", and more");
  settle(app);

  press(first(windowInterface(app), named(QAccessible::Button, "Save")));
  app.clock.advance(1.0);
  settle(app);
  EXPECT_TRUE(testsupport::notesInFile("beta").startsWith("Beta words, and more"))
      << testsupport::notesInFile("beta").toStdString();
}

class AccessibleWideWindow : public testing::TestWithParam<const char*> {};

// The sidebar's Add › Event opens the new event's sheet (a popover on a
// tablet): its title field is found by its name and typed into, and its
// "Done" writes the event. (The phone's sidebar has no Add.)
TEST_P(AccessibleWideWindow, TheNewEventSheetsTitleIsTypedAndDoneWritesTheEvent) {
  storeName("Ada");
  foundation::ScopedSetting idiom("deviceIdiom", GetParam());
  LaunchedApp app;
  ASSERT_TRUE(app.launched);
  app.clock.advance(2.0);
  settle(app);

  press(first(windowInterface(app), named(QAccessible::Button, "Add")));
  settle(app);
  press(first(windowInterface(app), named(QAccessible::Button, "Event")));
  app.clock.advance(1.0);
  settle(app);
  QAccessibleInterface* sheet = first(windowInterface(app), [](QAccessibleInterface& face) {
    return face.role() == QAccessible::Dialog && face.text(QAccessible::Name).contains("Add Event");
  });
  ASSERT_TRUE(sheet);
  QAccessibleInterface* title = first(sheet, named(QAccessible::EditableText, "Enter title"));
  ASSERT_TRUE(title);
  ASSERT_TRUE(title->editableTextInterface());
  title->editableTextInterface()->insertText(0, "Dentist");
  settle(app);
  press(first(sheet, named(QAccessible::Button, "Done")));
  app.clock.advance(1.0);
  settle(app);

  const QStringList files = testsupport::eventFiles();
  ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
  EXPECT_TRUE(QString::fromUtf8(foundation::readFile(files.front()).data).contains("SUMMARY:Dentist"));
}

INSTANTIATE_TEST_SUITE_P(Idioms, AccessibleWindow, testing::Values("mac", "pad", "phone"),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(Idioms, AccessibleWideWindow, testing::Values("mac", "pad"),
                         [](const auto& info) { return std::string(info.param); });

// Every button of the title-bar toolbar has a name and the press action; the
// search button's press opens the search sheet, which a client meets as a dialog.
TEST(AccessibleToolbar, ItsButtonsAreNamedAndTheSearchButtonsPressOpensTheSearchSheet) {
  storeName("Ada");
  LaunchedApp app;
  app.clock.advance(2.0);
  settle(app);
  std::vector<QAccessibleInterface*> buttons;
  collect(
      windowInterface(app),
      [](QAccessibleInterface& face) {
        return face.role() == QAccessible::Button && qobject_cast<QWidget*>(face.object()) &&
               face.object()->inherits("QToolButton");
      },
      buttons);
  ASSERT_FALSE(buttons.empty());
  for (QAccessibleInterface* button : buttons) {
    EXPECT_FALSE(button->text(QAccessible::Name).isEmpty());
    ASSERT_TRUE(button->actionInterface());
    EXPECT_TRUE(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  }
  const auto* search = app.item(ToolbarIdentifier::searchButton);
  ASSERT_TRUE(search);
  press(first(windowInterface(app), named(QAccessible::Button, search->label())));
  app.clock.advance(0.5);
  settle(app);
  EXPECT_TRUE(first(windowInterface(app),
                    [](QAccessibleInterface& face) { return face.role() == QAccessible::Dialog; }));
}

} // namespace
