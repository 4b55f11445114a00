#pragma once
// The user's profile, stored as one compact JSON object in "UserSettings.json".

#include "foundation/Date.h"
#include "foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct UserSettings {
  QString username;
  foundation::Date dateOfBirth; // the moment the value is made
  QString gender;
  QString educationLevel = educationLevels.front();
  QString goals;
  QString values;
  QString weeklyGoals;
  std::optional<QString> location = QString(); // present and empty by default
  qint64 tokenBalance = 100000;

  static inline const QStringList educationLevels{"School", "High School", "Undergraduate", "Masters",
                                                  "Doctoral"};

  bool operator==(const UserSettings&) const = default;

  // Every key is required except "location", which is written only when
  // present; "dateOfBirth" is seconds since 2001-01-01 UTC.
  QByteArray encoded() const;
  static foundation::Result<UserSettings> decoded(const QByteArray& json);
};
