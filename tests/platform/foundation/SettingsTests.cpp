#include "foundation/Settings.h"

#include "foundation/Files.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QRegularExpression>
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

// The rows of the README's settings table: the setting and its variable.
std::vector<std::pair<QString, QString>> readmeSettings() {
  QFile readme(README_FILE);
  EXPECT_TRUE(readme.open(QIODevice::ReadOnly)) << README_FILE;
  const QString text = QString::fromUtf8(readme.readAll());
  const qsizetype table = text.indexOf("| setting | environment |");
  EXPECT_GE(table, 0);
  std::vector<std::pair<QString, QString>> rows;
  const QRegularExpression row(R"(^\| `(\w+)` \| `(ORVEL_\w+)` \|)");
  for (const QString& line : text.mid(table).split('\n').mid(2)) {
    if (!line.startsWith('|')) break;
    if (const auto match = row.match(line); match.hasMatch()) rows.emplace_back(match.captured(1), match.captured(2));
  }
  return rows;
}

TEST(Settings, EveryVariableOfTheReadmeIsTheNameOfItsSetting) {
  const auto rows = readmeSettings();
  EXPECT_GE(rows.size(), 30u);
  for (const auto& [setting, variable] : rows)
    EXPECT_EQ(Settings::environmentName(setting).toStdString(), variable.toStdString());
  EXPECT_EQ(Settings::environmentName("logPrivate"), "ORVEL_LOG_PRIVATE");
}

TEST(Settings, AnAcronymIsOneWordAndTheEarlierSpellingIsStillRead) {
  struct Case {
    const char* setting;
    const char* variable;
    const char* earlierVariable;
  };
  for (const Case& example : {Case{"encryptedAPIKey", "ORVEL_ENCRYPTED_API_KEY", "ORVEL_ENCRYPTED_APIKEY"},
                              Case{"queryGeneratorAPIKey", "ORVEL_QUERY_GENERATOR_API_KEY",
                                   "ORVEL_QUERY_GENERATOR_APIKEY"}}) {
    SCOPED_TRACE(example.setting);
    ASSERT_TRUE(writeFileAtomically(Settings::filePath(), QByteArray(example.setting) + " = from-file\n"));
    EXPECT_EQ(Settings::value(example.setting), "from-file");
    qputenv(example.earlierVariable, "earlier");
    EXPECT_EQ(Settings::value(example.setting), "earlier");
    qputenv(example.variable, "current");
    EXPECT_EQ(Settings::value(example.setting), "current");
    qunsetenv(example.variable);
    qunsetenv(example.earlierVariable);
  }
}
