#include "foundation/UserDefaults.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace foundation;

TEST(UserDefaults, ValuesSurviveAReload) {
  // Data is kept byte for byte, NUL and non-UTF-8 bytes included.
  static constexpr char bytes[] = "[{\"name\":\"a\",\"url\":\"b\"}]\0\xff";
  const QByteArray websites(bytes, sizeof bytes - 1);
  const QString path = UserDefaults::standardFilePath();
  {
    UserDefaults defaults(path);
    ASSERT_TRUE(defaults.setString("name", QString::fromUtf8("Tagebuch ✓")));
    ASSERT_TRUE(defaults.setInteger("pencilCanvasUses", 9007199254740993LL));
    ASSERT_TRUE(defaults.setDouble("zoom", 1.25));
    ASSERT_TRUE(defaults.setBool("isMobile", true));
    ASSERT_TRUE(defaults.setData("websites", websites));
    ASSERT_TRUE(defaults.setStringArray("recent", {"one", "two"}));
    ASSERT_TRUE(defaults.setString("gone", "soon"));
    ASSERT_TRUE(defaults.removeObject("gone"));
  }
  const UserDefaults reloaded(path);
  EXPECT_EQ(reloaded.stringForKey("name"), QString::fromUtf8("Tagebuch ✓"));
  EXPECT_EQ(reloaded.integerForKey("pencilCanvasUses"), 9007199254740993LL);
  EXPECT_EQ(reloaded.doubleForKey("zoom"), 1.25);
  EXPECT_TRUE(reloaded.boolForKey("isMobile"));
  EXPECT_EQ(reloaded.dataForKey("websites"), websites);
  EXPECT_EQ(reloaded.stringArrayForKey("recent"), (QStringList{"one", "two"}));
  EXPECT_FALSE(reloaded.contains("gone"));
  EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(UserDefaults, TheFileIsTheOwnersAloneAtEveryWrite) {
  const QString path = UserDefaults::standardFilePath();
  const testsupport::ScopedUmask umask(0);
  UserDefaults defaults(path);
  ASSERT_TRUE(defaults.setString("name", "first"));
  EXPECT_EQ(testsupport::fileMode(path), 0600u);
  ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther));
  ASSERT_TRUE(defaults.setString("name", "second"));
  EXPECT_EQ(testsupport::fileMode(path), 0600u);
}

TEST(UserDefaults, AbsentKeysAndConversions) {
  UserDefaults defaults(Paths::configDirectory() + "/conversions.json");
  EXPECT_FALSE(defaults.stringForKey("none"));
  EXPECT_EQ(defaults.integerForKey("none"), 0);
  EXPECT_EQ(defaults.doubleForKey("none"), 0.0);
  EXPECT_FALSE(defaults.boolForKey("none"));
  EXPECT_FALSE(defaults.dataForKey("none"));
  ASSERT_TRUE(defaults.setString("count", "42"));
  EXPECT_EQ(defaults.integerForKey("count"), 42);
  EXPECT_TRUE(defaults.boolForKey("count"));
  ASSERT_TRUE(defaults.setDouble("ratio", 3.75));
  EXPECT_EQ(defaults.integerForKey("ratio"), 3);
  ASSERT_TRUE(defaults.setString("flag", "YES"));
  EXPECT_TRUE(defaults.boolForKey("flag"));
  EXPECT_FALSE(defaults.dataForKey("flag"));
  EXPECT_FALSE(defaults.stringArrayForKey("flag"));
  ASSERT_TRUE(defaults.setInteger("n", 7));
  EXPECT_EQ(defaults.stringForKey("n"), "7");
}

TEST(UserDefaults, AnUnreadableFileIsKeptAsideBeforeItIsReplaced) {
  const QString path = UserDefaults::standardFilePath();
  ASSERT_TRUE(writeFileAtomically(path, "{ not json"));
  LogCapture log;
  UserDefaults defaults(path);
  EXPECT_FALSE(defaults.contains("anything"));
  EXPECT_TRUE(log.lines().isEmpty());
  ASSERT_TRUE(defaults.setBool("isMobile", false));
  ASSERT_EQ(log.lines().size(), 1);
  const QStringList kept = QDir(QFileInfo(path).absolutePath()).entryList({"defaults.json.unreadable-*"});
  ASSERT_EQ(kept.size(), 1);
  const qsizetype keptPathSize = QFileInfo(path).absolutePath().size() + 1 + kept.front().size();
  EXPECT_EQ(log.lines().front(), "The user defaults file could not be read; kept it as <private: " +
                                     QString::number(keptPathSize) + " chars>");
  EXPECT_EQ(readFile(QFileInfo(path).absolutePath() + "/" + kept.front()).data, "{ not json");
  ASSERT_TRUE(defaults.setBool("again", true));
  EXPECT_EQ(log.lines().size(), 1);
  EXPECT_TRUE(UserDefaults(path).contains("isMobile"));
}
