#include "foundation/UserDefaults.h"

#include "foundation/Files.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/SharedPerHome.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace foundation {
namespace {

// Data is stored as {"data": "<base64>"}, apart from strings and lists.
const QString dataMember = QStringLiteral("data");

QJsonValue dataValue(const QByteArray& data) {
  return QJsonObject{{dataMember, QString::fromLatin1(data.toBase64())}};
}

std::optional<double> number(const QJsonValue& value) {
  if (value.isDouble()) return value.toDouble();
  if (value.isBool()) return value.toBool() ? 1.0 : 0.0;
  if (value.isString()) {
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    if (ok) return parsed;
  }
  return std::nullopt;
}

} // namespace

UserDefaults::UserDefaults(QString filePath) : filePath_(std::move(filePath)) {}

UserDefaults& UserDefaults::standard() {
  static SharedPerHome<UserDefaults> defaults(
      [] { return std::make_shared<UserDefaults>(standardFilePath()); });
  return *defaults.get();
}

QString UserDefaults::standardFilePath() { return Paths::configDirectory() + "/defaults.json"; }

void UserDefaults::loadIfNeeded() const {
  if (loaded_) return;
  loaded_ = true;
  const FileRead read = readFile(filePath_);
  if (read.status == FileRead::Status::noFile) return;
  QJsonParseError error{};
  const QJsonDocument document =
      read.status == FileRead::Status::ok ? QJsonDocument::fromJson(read.data, &error) : QJsonDocument();
  if (read.status == FileRead::Status::ok && error.error == QJsonParseError::NoError && document.isObject()) {
    values_ = document.object();
    return;
  }
  keepAsideBeforeWriting_ = true;
}

QJsonValue UserDefaults::valueForKey(const QString& key) const {
  std::lock_guard lock(mutex_);
  loadIfNeeded();
  return values_.value(key);
}

bool UserDefaults::contains(const QString& key) const { return !valueForKey(key).isUndefined(); }

std::optional<QString> UserDefaults::stringForKey(const QString& key) const {
  const QJsonValue value = valueForKey(key);
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
  return std::nullopt;
}

qint64 UserDefaults::integerForKey(const QString& key) const {
  const QJsonValue value = valueForKey(key);
  if (value.isDouble() && value.toDouble() == std::trunc(value.toDouble())) return value.toInteger();
  const auto converted = number(value);
  return converted && std::isfinite(*converted) ? static_cast<qint64>(std::trunc(*converted)) : 0;
}

double UserDefaults::doubleForKey(const QString& key) const { return number(valueForKey(key)).value_or(0.0); }

bool UserDefaults::boolForKey(const QString& key) const {
  const QJsonValue value = valueForKey(key);
  if (value.isString()) {
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("yes") || text == QLatin1String("true")) return true;
  }
  return number(value).value_or(0.0) != 0.0;
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) const {
  const QJsonValue value = valueForKey(key);
  if (!value.isObject() || !value.toObject().value(dataMember).isString()) return std::nullopt;
  return QByteArray::fromBase64(value.toObject().value(dataMember).toString().toLatin1());
}

std::optional<QStringList> UserDefaults::stringArrayForKey(const QString& key) const {
  const QJsonValue value = valueForKey(key);
  if (!value.isArray()) return std::nullopt;
  QStringList strings;
  for (const QJsonValue& element : value.toArray()) {
    if (!element.isString()) return std::nullopt;
    strings.append(element.toString());
  }
  return strings;
}

Result<void> UserDefaults::setString(const QString& key, const QString& value) { return store(key, value); }

Result<void> UserDefaults::setInteger(const QString& key, qint64 value) { return store(key, value); }

Result<void> UserDefaults::setDouble(const QString& key, double value) { return store(key, value); }

Result<void> UserDefaults::setBool(const QString& key, bool value) { return store(key, value); }

Result<void> UserDefaults::setData(const QString& key, const QByteArray& value) {
  return store(key, dataValue(value));
}

Result<void> UserDefaults::setStringArray(const QString& key, const QStringList& value) {
  return store(key, QJsonArray::fromStringList(value));
}

Result<void> UserDefaults::removeObject(const QString& key) { return store(key, QJsonValue::Undefined); }

Result<void> UserDefaults::store(const QString& key, const QJsonValue& value) {
  std::lock_guard lock(mutex_);
  loadIfNeeded();
  if (value.isUndefined()) {
    values_.remove(key);
  } else {
    values_.insert(key, value);
  }
  if (keepAsideBeforeWriting_) {
    const auto kept = keepUnreadableCopy(filePath_);
    if (!kept) {
      logLine("Cannot keep the unreadable user defaults file aside: ", kept.error().localizedDescription());
      return kept.error();
    }
    logLine("The user defaults file could not be read; kept it as ", Private(kept.value()));
    keepAsideBeforeWriting_ = false;
  }
  const auto written =
      writeFileAtomically(filePath_, QJsonDocument(values_).toJson(QJsonDocument::Indented), ownerOnly);
  if (!written) logLine("Cannot save the user defaults: ", written.error().localizedDescription());
  return written;
}

} // namespace foundation
