#include "TestApplication.h"

#include "uikit/UIColor.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace uikit;
using uikittest::LaunchedApplication;

namespace {

// A delegate like the application's: page buttons whose tint follows the selection.
class PageToolbarDelegate : public NSToolbarDelegate {
public:
  int selectedPage = 0;
  QStringList pressed;
  int itemRequests = 0;

  std::unique_ptr<NSToolbarItem> itemForItemIdentifier(NSToolbar&, const NSToolbarItemIdentifier& identifier,
                                                       bool) override {
    ++itemRequests;
    const int page = pages().indexOf(identifier);
    if (page < 0) return nullptr;
    auto item = std::make_unique<NSToolbarItem>(identifier);
    item->setLabel(identifier);
    item->setTitle(identifier);
    item->setToolTip("Show " + identifier);
    const QColor tint = page == selectedPage ? UIColor::systemBlue() : UIColor::gray();
    if (auto image = UIImage::systemImage("house.lodge.fill"))
      item->setImage(
          image->withConfiguration({18}).withTintColor(tint, UIImageRenderingMode::alwaysOriginal));
    item->setAction([this, identifier] { pressed << identifier; });
    item->setBordered(true);
    return item;
  }
  QList<NSToolbarItemIdentifier> toolbarDefaultItemIdentifiers(NSToolbar&) override {
    return {"Home", NSToolbarFlexibleSpaceItemIdentifier, "Journals", "Unknown", "Projects"};
  }

  static QStringList pages() { return {"Home", "Journals", "Projects"}; }

  std::unique_ptr<NSToolbar> makeToolbar(NSToolbarDisplayMode mode) {
    auto toolbar = std::make_unique<NSToolbar>("MainToolbar");
    toolbar->setDelegate(this);
    toolbar->setDisplayMode(mode);
    return toolbar;
  }
};

QStringList shownIdentifiers(const QToolBar& bar) {
  QStringList names;
  for (QAction* action : bar.actions()) names << action->objectName();
  return names;
}

QAction* action(const QToolBar& bar, const QString& identifier) {
  for (QAction* action : bar.actions())
    if (action->objectName() == identifier) return action;
  return nullptr;
}

class ToolbarTest : public testing::Test {
protected:
  void SetUp() override {
    app.delegate.onLaunch = [this](UIWindowScene& scene) {
      ASSERT_NE(scene.titlebar(), nullptr);
      scene.titlebar()->setToolbar(toolbarDelegate.makeToolbar(NSToolbarDisplayMode::iconOnly));
    };
    ASSERT_TRUE(app.application.finishLaunching());
    bar = app.delegate.window->qToolBar();
    ASSERT_NE(bar, nullptr);
  }

  PageToolbarDelegate toolbarDelegate;
  LaunchedApplication app;
  QToolBar* bar = nullptr;
};

} // namespace

TEST_F(ToolbarTest, ItemsComeFromTheDelegateInDefaultOrder) {
  EXPECT_EQ(bar->objectName(), "MainToolbar");
  EXPECT_EQ(shownIdentifiers(*bar),
            QStringList({"Home", NSToolbarFlexibleSpaceItemIdentifier, "Journals", "Projects"}));
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);

  QAction* home = action(*bar, "Home");
  EXPECT_EQ(home->text(), "Home");
  EXPECT_EQ(home->toolTip(), "Show Home");
  EXPECT_FALSE(home->icon().isNull());
  auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(home));
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(button->autoRaise()); // bordered

  QWidget* space = bar->widgetForAction(action(*bar, NSToolbarFlexibleSpaceItemIdentifier));
  ASSERT_NE(space, nullptr);
  EXPECT_EQ(space->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

TEST_F(ToolbarTest, PressingAnItemRunsItsAction) {
  qobject_cast<QToolButton*>(bar->widgetForAction(action(*bar, "Journals")))->click();
  EXPECT_EQ(toolbarDelegate.pressed, QStringList{"Journals"});
}

TEST_F(ToolbarTest, NewToolbarRebuildsEveryItemWithTheCurrentState) {
  const QImage homeBefore = action(*bar, "Home")->icon().pixmap(18).toImage();
  const int requestsBefore = toolbarDelegate.itemRequests;

  toolbarDelegate.selectedPage = 1;
  app.scene.titlebar()->setToolbar(toolbarDelegate.makeToolbar(NSToolbarDisplayMode::iconAndLabel));

  EXPECT_EQ(app.delegate.window->qToolBar(), bar);
  EXPECT_EQ(toolbarDelegate.itemRequests - requestsBefore, 4);
  EXPECT_EQ(shownIdentifiers(*bar),
            QStringList({"Home", NSToolbarFlexibleSpaceItemIdentifier, "Journals", "Projects"}));
  EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  EXPECT_NE(action(*bar, "Home")->icon().pixmap(18).toImage(), homeBefore); // blue became grey
  EXPECT_EQ(action(*bar, "Journals")->icon().pixmap(18).toImage(), homeBefore);
}

TEST(ToolbarItemsTest, ToolbarWithoutDelegateHasNoItems) {
  NSToolbar toolbar("MainToolbar");
  EXPECT_TRUE(toolbar.items().empty());
}
