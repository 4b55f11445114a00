#include "store/UserSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

UserSettings sample() {
  UserSettings settings;
  settings.username = "Ada";
  settings.dateOfBirth = foundation::Date::sinceReferenceDate(-315619200.5);
  settings.gender = "female";
  settings.educationLevel = "Masters";
  settings.goals = "Write daily";
  settings.values = "kindness";
  settings.weeklyGoals = "Walk";
  settings.location = "Berlin, Germany";
  settings.tokenBalance = 5000000000;
  return settings;
}

QJsonObject objectOf(const UserSettings& settings) {
  return QJsonDocument::fromJson(settings.encoded()).object();
}

} // namespace

TEST(UserSettings, DefaultsAreTheDocumentedOnes) {
  const UserSettings settings;
  EXPECT_TRUE(settings.username.isEmpty());
  EXPECT_EQ(settings.educationLevel, "School");
  ASSERT_TRUE(settings.location.has_value());
  EXPECT_TRUE(settings.location->isEmpty());
  EXPECT_EQ(settings.tokenBalance, 100000);
  EXPECT_EQ(UserSettings::educationLevels,
            (QStringList{"School", "High School", "Undergraduate", "Masters", "Doctoral"}));
}

TEST(UserSettings, RoundTripsEveryFieldIncludingA64BitBalance) {
  const UserSettings settings = sample();
  const auto decoded = UserSettings::decoded(settings.encoded());
  ASSERT_TRUE(decoded.ok()) << decoded.error().message.toStdString();
  EXPECT_EQ(decoded.value(), settings);
  EXPECT_EQ(objectOf(settings).keys().size(), 9);
  EXPECT_DOUBLE_EQ(objectOf(settings).value("dateOfBirth").toDouble(), -315619200.5);
}

TEST(UserSettings, AbsentLocationIsLeftOutAndReadBackAbsent) {
  UserSettings settings = sample();
  settings.location.reset();
  EXPECT_FALSE(objectOf(settings).contains("location"));
  const auto decoded = UserSettings::decoded(settings.encoded());
  ASSERT_TRUE(decoded.ok());
  EXPECT_FALSE(decoded.value().location.has_value());

  QJsonObject withNull = objectOf(sample());
  withNull.insert("location", QJsonValue::Null);
  EXPECT_FALSE(UserSettings::decoded(QJsonDocument(withNull).toJson()).value().location.has_value());
}

TEST(UserSettings, AMissingOrMistypedRequiredKeyFailsTheWholeDecode) {
  struct Case {
    const char* key;
    QJsonValue replacement; // undefined: the key is removed
  };
  const Case cases[] = {
      {"tokenBalance", QJsonValue::Undefined},
      {"username", QJsonValue::Undefined},
      {"dateOfBirth", QJsonValue("yesterday")},
      {"tokenBalance", QJsonValue(1.5)},
      {"goals", QJsonValue(3)},
      {"location", QJsonValue(true)},
  };
  for (const Case& c : cases) {
    QJsonObject object = objectOf(sample());
    if (c.replacement.isUndefined()) {
      object.remove(c.key);
    } else {
      object.insert(c.key, c.replacement);
    }
    const auto decoded = UserSettings::decoded(QJsonDocument(object).toJson());
    ASSERT_FALSE(decoded.ok()) << c.key;
    EXPECT_TRUE(decoded.error().message.contains(c.key)) << decoded.error().message.toStdString();
  }
  EXPECT_FALSE(UserSettings::decoded("{not json").ok());
  EXPECT_FALSE(UserSettings::decoded("[1, 2]").ok());
}

TEST(UserSettings, UnknownKeysAreIgnored) {
  QJsonObject object = objectOf(sample());
  object.insert("theme", "dark");
  const auto decoded = UserSettings::decoded(QJsonDocument(object).toJson());
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded.value(), sample());
}
