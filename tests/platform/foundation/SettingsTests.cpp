#include "foundation/Settings.h"

#include "foundation/Files.h"

#include "TestEnvironment.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace foundation;

TEST(Settings, FileIsCreatedForTheOwnerOnly) {
  const testsupport::ScopedUmask umask(0);
  EXPECT_EQ(Settings::value("chatEndpoint", "default"), "default");
  EXPECT_EQ(QFile::permissions(Settings::filePath()) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(Settings, EnvironmentOverridesTheFileWhichOverridesTheDefault) {
  ASSERT_TRUE(writeFileAtomically(Settings::filePath(), "# comment\ncalendarsFolder = /srv/cal\n"));
  EXPECT_EQ(Settings::value("calendarsFolder", "none"), "/srv/cal");
  {
    ScopedSetting override("calendarsFolder", "/elsewhere");
    EXPECT_EQ(Settings::value("calendarsFolder", "none"), "/elsewhere");
  }
  ASSERT_TRUE(writeFileAtomically(Settings::filePath(), "calendarsFolder = /srv/other-calendars\n"));
  EXPECT_EQ(Settings::value("calendarsFolder", "none"), "/srv/other-calendars");
}

TEST(Settings, EnvironmentNamesAreUpperSnakeCase) {
  EXPECT_EQ(Settings::environmentName("calendarsFolder"), "ORVEL_CALENDARS_FOLDER");
  EXPECT_EQ(Settings::environmentName("logPrivate"), "ORVEL_LOG_PRIVATE");
}
