#include "TestApplication.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace uikit;
using uikittest::LaunchedApplication;

namespace {

QStringList menuTitles(const QMenuBar& bar) {
  QStringList titles;
  for (QAction* action : bar.actions()) titles << action->text();
  return titles;
}

QAction* actionWithShortcut(QWidget& widget, const QKeySequence& shortcut) {
  for (QAction* action : widget.findChildren<QAction*>())
    if (action->shortcut() == shortcut) return action;
  return nullptr;
}

class MenuTest : public testing::Test {
protected:
  void SetUp() override {
    app.delegate.onBuildMenu = [this](UIMenuBuilder& builder) {
      for (const auto& menu :
           {UIMenuServices, UIMenuFormat, UIMenuToolbar, UIMenuHelp, UIMenuFile, UIMenuEdit})
        builder.removeMenu(menu);
      auto command = std::make_shared<UIKeyCommand>(
          "Orvel Help", std::nullopt, [this] { ++helpCount; }, "D", UIKeyModifierFlags::command);
      builder.insertSibling(std::make_shared<UIMenu>("Help ", UIMenu::Children{command}), UIMenuWindow);
    };
    ASSERT_TRUE(app.application.finishLaunching());
    window = app.delegate.window->qWindow();
  }

  LaunchedApplication app;
  QMainWindow* window = nullptr;
  int helpCount = 0;
};

} // namespace

TEST_F(MenuTest, BuilderRemovesStandardMenusAndInsertsAfterWindow) {
  EXPECT_EQ(menuTitles(*window->menuBar()),
            QStringList({QGuiApplication::applicationDisplayName(), "View", "Window", "Help "}));
  ASSERT_NE(app.application.mainMenu(), nullptr);
  const auto& application = dynamic_cast<const UIMenu&>(*app.application.mainMenu()->children().front());
  for (const auto& child : application.children()) EXPECT_NE(child->title(), "Services");
}

TEST_F(MenuTest, CommandIsFoundByItsShortcutAndRuns) {
  QAction* help = actionWithShortcut(*window, QKeySequence(Qt::CTRL | Qt::Key_D));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->text(), "Orvel Help");
  help->trigger();
  EXPECT_EQ(helpCount, 1);
}

TEST_F(MenuTest, KeyPressRunsTheCommand) {
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(helpCount, 1);
}

TEST(MenuBuilderTest, OperationsOnMissingMenusChangeNothing) {
  UIMenuBuilder builder;
  const size_t before = builder.root().children().size();
  builder.removeMenu("com.example.none");
  builder.insertSibling(std::make_shared<UIMenu>("Extra", UIMenu::Children{}), "com.example.none");
  EXPECT_EQ(builder.root().children().size(), before);
  builder.insertChildAtEnd(std::make_shared<UIMenu>("Extra", "com.example.extra", UIMenu::Children{}),
                           UIMenuView);
  EXPECT_NE(builder.menu("com.example.extra"), nullptr);
}

struct ShortcutCase {
  const char* input;
  int flags;
  QKeySequence expected;
};

void PrintTo(const ShortcutCase& item, std::ostream* out) {
  *out << "input=" << QByteArray(item.input).toPercentEncoding().toStdString() << " flags=" << item.flags;
}

class KeyCommandShortcutTest : public testing::TestWithParam<ShortcutCase> {};

TEST_P(KeyCommandShortcutTest, InputAndFlagsGiveTheShortcut) {
  UIKeyCommand command("Command", std::nullopt, {}, GetParam().input, GetParam().flags);
  EXPECT_EQ(command.keySequence(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, KeyCommandShortcutTest,
    testing::Values(ShortcutCase{"D", UIKeyModifierFlags::command, QKeySequence(Qt::CTRL | Qt::Key_D)},
                    ShortcutCase{"d", UIKeyModifierFlags::command, QKeySequence(Qt::CTRL | Qt::Key_D)},
                    ShortcutCase{",", UIKeyModifierFlags::command | UIKeyModifierFlags::shift,
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Comma)},
                    ShortcutCase{"\x1b", 0, QKeySequence(Qt::Key_Escape)},
                    ShortcutCase{"UIKeyInputUpArrow",
                                 UIKeyModifierFlags::alternate | UIKeyModifierFlags::control,
                                 QKeySequence(Qt::ALT | Qt::META | Qt::Key_Up)},
                    ShortcutCase{"ab", UIKeyModifierFlags::command, QKeySequence()}));
