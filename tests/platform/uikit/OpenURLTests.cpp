#include "uikit/UIApplication.h"

#include "URLRecorder.h"

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

#include <QDesktopServices>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace uikit;
using testsupport::URLRecorder;

namespace {

class OpenURLTest : public testing::Test {
protected:
  OpenURLTest() {
    for (const char* scheme : {"file", "http", "https", "mailto"})
      QDesktopServices::setUrlHandler(scheme, &recorder, "handle");
  }
  ~OpenURLTest() override {
    for (const char* scheme : {"file", "http", "https", "mailto"}) QDesktopServices::unsetUrlHandler(scheme);
  }

  // Opens `url` and returns what the completion reported.
  std::optional<bool> open(const QString& url) {
    std::optional<bool> result;
    UIApplication::shared().open(QUrl(url), [&](bool success) { result = success; });
    clock.runUntilIdle();
    return result;
  }

  foundation::ManualClock clock;
  URLRecorder recorder;
};

struct PaneCase {
  const char* url;
  QString (*expectedPath)();
};

void PrintTo(const PaneCase& item, std::ostream* out) { *out << item.url; }

class PrivacyPaneTest : public OpenURLTest, public testing::WithParamInterface<PaneCase> {};

} // namespace

TEST_P(PrivacyPaneTest, PaneOpensItsFolderOrTheSettingsFile) {
  EXPECT_EQ(open(GetParam().url), true);
  ASSERT_EQ(recorder.opened.size(), 1);
  EXPECT_EQ(recorder.opened.front(), QUrl::fromLocalFile(GetParam().expectedPath()));
}

INSTANTIATE_TEST_SUITE_P(
    Panes, PrivacyPaneTest,
    testing::Values(PaneCase{"x-apple.systempreferences:com.apple.preference.security?Privacy_Calendars",
                             [] { return foundation::Paths::dataDirectory() + "/calendars"; }},
                    PaneCase{"x-apple.systempreferences:com.apple.preference.security?Privacy_Reminders",
                             [] { return foundation::Paths::dataDirectory() + "/reminders"; }},
                    PaneCase{
                        "x-apple.systempreferences:com.apple.preference.security?Privacy_Photos",
                        [] { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }},
                    PaneCase{"x-apple.systempreferences:com.apple.preference.security?Privacy_Location",
                             [] { return foundation::Settings::filePath(); }},
                    PaneCase{"app-settings:", [] { return foundation::Settings::filePath(); }}));

TEST_F(OpenURLTest, PhotosPaneFollowsTheFolderSetting) {
  foundation::ScopedSetting folder("picturesFolder", foundation::Paths::dataDirectory() + "/pictures");
  EXPECT_EQ(open("x-apple.systempreferences:com.apple.preference.security?Privacy_Photos"), true);
  ASSERT_EQ(recorder.opened.size(), 1);
  EXPECT_EQ(recorder.opened.front().toLocalFile(), foundation::Paths::dataDirectory() + "/pictures");
}

TEST_F(OpenURLTest, WebAndMailAddressesGoToTheDesktop) {
  EXPECT_EQ(open("https://example.org/privacy/"), true);
  EXPECT_EQ(open("mailto:help@example.org"), true);
  EXPECT_EQ(recorder.opened,
            QList<QUrl>({QUrl("https://example.org/privacy/"), QUrl("mailto:help@example.org")}));
}

TEST_F(OpenURLTest, OtherSchemesAreRefused) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "https:"}) {
    EXPECT_EQ(open(url), false) << url;
    EXPECT_FALSE(UIApplication::shared().canOpenURL(QUrl(url))) << url;
  }
  EXPECT_TRUE(recorder.opened.isEmpty());
}
