/*
 * Launches an application with a scene and a delegate, then checks the window that results: its
 * root view, its size limits and its titlebar. Launching comes first, since it builds the
 * delegate's window that the window tests go on to change. Root views are handed to a controller
 * and end up as the Qt window's central widget, while size limits set on the scene reach that same
 * Qt window. The idiom cases need no launch and build a scene directly.
 */
#include "TestApplication.h"

#include "foundation/Settings.h"
#include "uikit/UIDevice.h"

#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

using namespace uikit;
using uikittest::LaunchedApplication;

TEST(UIApplicationTest, LaunchBuildsTheWindowWithItsRootView) {
  LaunchedApplication app;
  ASSERT_TRUE(app.application.finishLaunching());
  ASSERT_TRUE(app.delegate.window);
  UIWindow& window = *app.delegate.window;
  EXPECT_EQ(app.scene.windows(), std::vector<UIWindow*>{&window});
  EXPECT_FALSE(window.isHidden());
  ASSERT_TRUE(window.rootViewController());
  EXPECT_EQ(window.qWindow()->centralWidget(), window.rootViewController()->view());
  EXPECT_EQ(&UIApplication::shared(), &app.application);
}

TEST(UIApplicationTest, LaunchWithoutSceneFailsAndBuildsNoWindow) {
  uikittest::TestDelegate delegate;
  // No scene is set up before finishLaunching(), so it must report failure by its result and leave
  // no window behind.
  UIApplication application(&delegate);
  EXPECT_FALSE(application.finishLaunching());
  EXPECT_FALSE(application.hasWindow());
}

TEST(UIWindowTest, NewRootViewControllerReplacesAndDeletesTheOldView) {
  LaunchedApplication app;
  ASSERT_TRUE(app.application.finishLaunching());
  UIWindow& window = *app.delegate.window;
  // A QPointer turns null when its widget is deleted, so the check below can tell deletion from
  // mere removal without touching freed memory.
  QPointer<QWidget> oldView = window.rootViewController()->view();
  // The unique_ptr takes ownership in the next statement; this raw pointer is kept for comparison
  // alone.
  auto* newView = new QWidget;
  window.setRootViewController(std::make_unique<UIViewController>(std::unique_ptr<QWidget>(newView)));
  EXPECT_TRUE(oldView.isNull());
  EXPECT_EQ(window.qWindow()->centralWidget(), newView);
}

TEST(UIWindowTest, SceneSizeRestrictionsLimitTheWindow) {
  LaunchedApplication app;
  ASSERT_TRUE(app.application.finishLaunching());
  UIWindow& window = *app.delegate.window;
  UISceneSizeRestrictions* restrictions = app.scene.sizeRestrictions();
  ASSERT_NE(restrictions, nullptr);
  restrictions->setMinimumSize(QSizeF(800, 500));
  // The largest double stands for no limit and must end up at Qt's own maximum instead of
  // overflowing in the conversion to int.
  restrictions->setMaximumSize(
      QSizeF(std::numeric_limits<double>::max(), std::numeric_limits<double>::max()));

  EXPECT_EQ(window.qWindow()->minimumSize(), QSize(800, 500));
  EXPECT_EQ(window.qWindow()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  // 300 x 200 is below the minimum on both sides, so the window gets 800 x 500.
  window.setFrame(QRectF(10, 20, 300, 200));
  EXPECT_EQ(window.frame().size(), QSizeF(800, 500));
  window.setFrame(QRectF(10, 20, 1200, 900));
  EXPECT_EQ(window.frame().size(), QSizeF(1200, 900));

  // Tightening the limit must act at once: the window shrinks from 1200 x 900 with no further
  // setFrame().
  restrictions->setMaximumSize(QSizeF(1000, 700));
  EXPECT_EQ(window.frame().size(), QSizeF(1000, 700));
}

struct IdiomCase {
  const char* setting;
  UIUserInterfaceIdiom idiom;
  bool hasTitlebar;
};

void PrintTo(const IdiomCase& item, std::ostream* out) { *out << "deviceIdiom=" << item.setting; }

class DeviceIdiomTest : public testing::TestWithParam<IdiomCase> {};

TEST_P(DeviceIdiomTest, SettingChoosesTheIdiomAndTheTitlebar) {
  // Must be in place before the idiom is read and the scene is built, and it stays in force until
  // the end of the test.
  foundation::ScopedSetting setting("deviceIdiom", GetParam().setting);
  EXPECT_EQ(UIDevice::current().userInterfaceIdiom(), GetParam().idiom);
  UIWindowScene scene(UIScreen::main());
  EXPECT_EQ(scene.titlebar() != nullptr, GetParam().hasTitlebar);
}

// The "watch" case covers a value that names none of the other three idioms: it falls back to mac,
// titlebar included.
INSTANTIATE_TEST_SUITE_P(Idioms, DeviceIdiomTest,
                         testing::Values(IdiomCase{"mac", UIUserInterfaceIdiom::mac, true},
                                         IdiomCase{"pad", UIUserInterfaceIdiom::pad, false},
                                         IdiomCase{"phone", UIUserInterfaceIdiom::phone, false},
                                         IdiomCase{"watch", UIUserInterfaceIdiom::mac, true}));
