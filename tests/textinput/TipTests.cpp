#include "textinput/ConvertToTextTip.h"
#include "textinput/TipManager.h"

#include "appstate/NotificationNames.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"

#include <gtest/gtest.h>

TEST(TipManagerTest, ShowingATipWritesOneLineWithItsTitle) {
  foundation::LogCapture log;
  TipManager::shared().show(ConvertToTextTip());
  EXPECT_EQ(log.lines(), QStringList({"Showing tip: Be sure to press Convert to Text if you want the AI to "
                                      "generate summaries"}));
}

TEST(ConvertToTextTipTest, HasNoDescriptionAndALearnMoreActionThatPostsSwitchToHelpTabOnce) {
  foundation::ManualClock clock;
  QList<foundation::Notification> posts;
  auto observer = foundation::NotificationCenter::defaultCenter().addObserver(
      NotificationName::switchToHelpTab, [&](const foundation::Notification& posted) { posts << posted; });
  const ConvertToTextTip tip;
  EXPECT_EQ(ConvertToTextTip::identifier, "convertToTextTip");
  EXPECT_EQ(tip.description(), std::nullopt);
  const auto learnMore = tip.learnMoreAction();
  ASSERT_TRUE(learnMore.has_value());
  EXPECT_EQ(learnMore->title, "Learn More");

  learnMore->action();
  clock.runUntilIdle();
  ASSERT_EQ(posts.size(), 1);
  EXPECT_EQ(posts.front().name, "switchToHelpTab");
  EXPECT_TRUE(posts.front().userInfo.isEmpty());
}
