#include "store/UserSettings.h"

#include "foundation/JSONDecoding.h"

#include <QJsonDocument>
#include <QJsonObject>

QByteArray UserSettings::encoded() const {
  QJsonObject object{{"username", username},
                     {"dateOfBirth", dateOfBirth.timeIntervalSinceReferenceDate()},
                     {"gender", gender},
                     {"educationLevel", educationLevel},
                     {"goals", goals},
                     {"values", values},
                     {"weeklyGoals", weeklyGoals},
                     {"tokenBalance", tokenBalance}};
  if (location) object.insert("location", *location);
  return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

namespace {

foundation::Result<UserSettings> userSettings(const QJsonValue& json) {
  foundation::json::ObjectReader read(json);
  UserSettings settings;
  const auto username = read.string("username");
  const auto dateOfBirth = read.number("dateOfBirth");
  const auto gender = read.string("gender");
  const auto educationLevel = read.string("educationLevel");
  const auto goals = read.string("goals");
  const auto values = read.string("values");
  const auto weeklyGoals = read.string("weeklyGoals");
  const auto location = read.optionalString("location");
  const auto tokenBalance = read.integer("tokenBalance");
  if (read.error()) return *read.error();

  settings.username = *username;
  settings.dateOfBirth = foundation::Date::sinceReferenceDate(*dateOfBirth);
  settings.gender = *gender;
  settings.educationLevel = *educationLevel;
  settings.goals = *goals;
  settings.values = *values;
  settings.weeklyGoals = *weeklyGoals;
  settings.location = *location;
  settings.tokenBalance = *tokenBalance;
  return settings;
}

} // namespace

foundation::Result<UserSettings> UserSettings::decoded(const QByteArray& json) {
  return foundation::json::decodeDocument(json, userSettings);
}
