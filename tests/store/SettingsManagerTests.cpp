#include "store/SettingsManager.h"

#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"

#include "TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class SettingsManagerTest : public testing::Test {
protected:
  static QString settingsPath() { return foundation::Paths::documentsDirectory() + "/UserSettings.json"; }
  static QJsonObject fileObject() {
    return QJsonDocument::fromJson(foundation::readFile(settingsPath()).data).object();
  }
  static QStringList keptCopies() {
    return QDir(foundation::Paths::documentsDirectory()).entryList({"UserSettings.json.unreadable-*"});
  }

  foundation::ManualClock clock;
  foundation::LogCapture log;
};

TEST_F(SettingsManagerTest, AFirstStartWritesTheDefaults) {
  SettingsManager manager;
  EXPECT_EQ(log.lines(), (QStringList{"UserSettings file not found, returning default settings.",
                                      "User settings saved successfully."}));
  EXPECT_EQ(manager.fileURL, settingsPath());
  const QJsonObject object = fileObject();
  EXPECT_EQ(object.value("username"), "");
  EXPECT_EQ(object.value("educationLevel"), "School");
  EXPECT_EQ(object.value("location"), "");
  EXPECT_EQ(object.value("tokenBalance").toInteger(), 100000);
  EXPECT_EQ(object.value("dateOfBirth").toDouble(), foundation::Date::now().timeIntervalSinceReferenceDate());
}

TEST_F(SettingsManagerTest, TheFileIsTheOwnersAloneAtEveryWrite) {
  const testsupport::ScopedUmask umask(0);
  SettingsManager manager;
  EXPECT_EQ(testsupport::fileMode(settingsPath()), 0600u);
  ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
  UserSettings changed = manager.userSettings.get();
  changed.username = "Robin";
  manager.userSettings = changed;
  EXPECT_EQ(testsupport::fileMode(settingsPath()), 0600u);
}

TEST_F(SettingsManagerTest, EachAssignmentWritesTheFileOnceAndALaterStartReadsIt) {
  {
    SettingsManager manager;
    log.clear();
    UserSettings changed = manager.userSettings.get();
    changed.tokenBalance = 5000000000;
    changed.location.reset();
    manager.userSettings = changed;
    EXPECT_EQ(log.lines(), QStringList{"User settings saved successfully."});
    EXPECT_FALSE(fileObject().contains("location"));
  }
  SettingsManager again;
  EXPECT_EQ(again.userSettings.get().tokenBalance, 5000000000);
  EXPECT_FALSE(again.userSettings.get().location.has_value());
}

TEST_F(SettingsManagerTest, TheFirstRunNameSurvivesTheNextFieldAssignment) {
  SettingsManager manager;
  std::vector<QString> published;
  auto subscription = manager.userSettings.publisher().dropFirst().sink(
      [&](const UserSettings& s) { published.push_back(s.username); });

  UserSettings named = manager.load();
  named.username = "Ada";
  manager.save(named);
  EXPECT_EQ(manager.userSettings.get().username, "Ada");
  EXPECT_EQ(published, std::vector<QString>{"Ada"});

  UserSettings edited = manager.userSettings.get();
  edited.goals = "Write daily";
  manager.userSettings = edited;
  EXPECT_EQ(fileObject().value("username"), "Ada");
  EXPECT_EQ(fileObject().value("goals"), "Write daily");
}

TEST_F(SettingsManagerTest, LoadReadsTheFileWithoutPublishingIt) {
  SettingsManager manager;
  UserSettings other = manager.userSettings.get();
  other.username = "Grace";
  ASSERT_TRUE(foundation::writeFileAtomically(settingsPath(), other.encoded()));
  EXPECT_EQ(manager.load().username, "Grace");
  EXPECT_EQ(manager.userSettings.get().username, "");
}

struct DamagedCase {
  const char* name;
  QByteArray contents;
  const char* firstError;
};

void PrintTo(const DamagedCase& example, std::ostream* out) { *out << example.name; }

class DamagedFileTest : public SettingsManagerTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, LoadsTheDefaultsAndKeepsTheFileBesideTheNewOne) {
  ASSERT_TRUE(foundation::writeFileAtomically(settingsPath(), GetParam().contents));
  SettingsManager manager;
  EXPECT_EQ(manager.userSettings.get().username, "");
  EXPECT_EQ(manager.userSettings.get().tokenBalance, 100000);

  const QStringList kept = keptCopies();
  ASSERT_EQ(kept.size(), 1);
  const QString keptPath = foundation::Paths::documentsDirectory() + "/" + kept[0];
  EXPECT_EQ(foundation::readFile(keptPath).data, GetParam().contents);
  EXPECT_EQ(fileObject().value("educationLevel"), "School");

  ASSERT_EQ(log.lines().size(), 4);
  EXPECT_TRUE(log.lines()[0].startsWith("Failed to load UserSettings: ")) << log.lines()[0].toStdString();
  EXPECT_TRUE(log.lines()[0].contains(GetParam().firstError)) << log.lines()[0].toStdString();
  EXPECT_TRUE(
      log.lines()[1].startsWith("Unexpected error loading settings: Error Domain=NSCocoaErrorDomain"));
  EXPECT_EQ(log.lines()[2],
            "Kept the unreadable settings file as <private: " + QString::number(keptPath.size()) + " chars>");
  EXPECT_EQ(log.lines()[3], "User settings saved successfully.");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    testing::Values(DamagedCase{"missingBalance",
                                R"({"username":"Ada","dateOfBirth":0,"gender":"","educationLevel":"School",)"
                                R"("goals":"","values":"","weeklyGoals":""})",
                                "tokenBalance"},
                    DamagedCase{"notJson", "{\"username\": \"Ad", "isn\u2019t in the correct format"},
                    DamagedCase{"wrongType",
                                R"({"username":7,"dateOfBirth":0,"gender":"","educationLevel":"School",)"
                                R"("goals":"","values":"","weeklyGoals":"","tokenBalance":1})",
                                "username"}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return info.param.name; });

TEST_F(SettingsManagerTest, AFileThatCannotBeMovedAsideIsNotOverwritten) {
  ASSERT_TRUE(foundation::writeFileAtomically(settingsPath(), "garbage"));
  const foundation::ScopedMoveAsideFailure cannotMove(EACCES);
  SettingsManager manager;
  EXPECT_EQ(foundation::readFile(settingsPath()).data, "garbage");
  EXPECT_TRUE(keptCopies().isEmpty());
  EXPECT_EQ(log.lines().last(),
            "Error saving settings: Error Domain=NSCocoaErrorDomain Code=13 \"Cannot move "
            "aside <private: " +
                QString::number(settingsPath().size()) + " chars>: Permission denied\"");
}

} // namespace
