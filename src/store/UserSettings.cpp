#include "store/UserSettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>

namespace {

// The decoding errors, in the domain and codes the platform gives them.
foundation::Error missingKey(const QString& key) {
  return {"NSCocoaErrorDomain", 4865,
          QStringLiteral("The data couldn\u2019t be read because it is missing. (key \"%1\" not found)")
              .arg(key)};
}

foundation::Error wrongType(const QString& key) {
  return {"NSCocoaErrorDomain", 4864,
          QStringLiteral(
              "The data couldn\u2019t be read because it isn\u2019t in the correct format. (key \"%1\")")
              .arg(key)};
}

class Reader {
public:
  explicit Reader(const QJsonObject& object) : object_(object) {}

  std::optional<QString> string(const QString& key) {
    const QJsonValue value = object_.value(key);
    if (value.isUndefined()) return fail(missingKey(key));
    if (!value.isString()) return fail(wrongType(key));
    return value.toString();
  }

  std::optional<double> number(const QString& key) {
    const QJsonValue value = object_.value(key);
    if (value.isUndefined()) return fail(missingKey(key));
    if (!value.isDouble()) return fail(wrongType(key));
    return value.toDouble();
  }

  std::optional<qint64> integer(const QString& key) {
    const QJsonValue value = object_.value(key);
    if (value.isUndefined()) return fail(missingKey(key));
    // Whole numbers in range are kept as 64-bit integers by the parser.
    if (!value.isDouble() || value.toVariant().typeId() != QMetaType::LongLong) return fail(wrongType(key));
    return value.toInteger();
  }

  // A missing key and null both mean "absent".
  std::optional<std::optional<QString>> optionalString(const QString& key) {
    const QJsonValue value = object_.value(key);
    if (value.isUndefined() || value.isNull()) return std::optional<QString>();
    if (!value.isString()) return fail(wrongType(key));
    return std::optional<QString>(value.toString());
  }

  const std::optional<foundation::Error>& error() const { return error_; }

private:
  std::nullopt_t fail(foundation::Error error) {
    if (!error_) error_ = std::move(error);
    return std::nullopt;
  }

  const QJsonObject& object_;
  std::optional<foundation::Error> error_;
};

} // namespace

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

foundation::Result<UserSettings> UserSettings::decoded(const QByteArray& json) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError)
    return foundation::Error{
        "NSCocoaErrorDomain", 3840,
        QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct "
                       "format. (%1 at offset %2)")
            .arg(parseError.errorString())
            .arg(parseError.offset)};
  if (!document.isObject()) return wrongType(QStringLiteral("(root)"));

  const QJsonObject object = document.object();
  Reader read(object);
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
