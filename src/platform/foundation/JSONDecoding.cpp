/*
 * Reads typed fields out of a JSON object and remembers the first thing that went wrong. Once an
 * error is stored, every further read returns nothing without looking at the object, so several
 * fields can be read in a row and the first failure is the one kept.
 */
#include "foundation/JSONDecoding.h"

#include <QVariant>

namespace foundation::json {

namespace {

const QString missingText = QStringLiteral("The data couldn\u2019t be read because it is missing.");
const QString wrongFormatText =
    QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format.");

} // namespace

Error missingValue(const QString& key) {
  return {"NSCocoaErrorDomain", 4865, QStringLiteral("%1 (key \"%2\" not found)").arg(missingText, key)};
}

Error wrongType(const QString& key) {
  return {"NSCocoaErrorDomain", 4864, QStringLiteral("%1 (key \"%2\")").arg(wrongFormatText, key)};
}

Error unreadable(const QString& reason) {
  return {"NSCocoaErrorDomain", 3840, QStringLiteral("%1 (%2)").arg(wrongFormatText, reason)};
}

// For anything but an object, toObject gives an empty one; the error set here stops reads before
// they would report a missing key instead.
ObjectReader::ObjectReader(const QJsonValue& value) : object_(value.toObject()) {
  if (!value.isObject())
    error_ = Error{"NSCocoaErrorDomain", 4864, wrongFormatText + QStringLiteral(" (not an object)")};
}

std::optional<QJsonValue> ObjectReader::required(const QString& key) {
  if (error_) return std::nullopt;
  const QJsonValue value = object_.value(key);
  // An explicit null counts as missing, just like an absent key.
  if (value.isUndefined() || value.isNull()) return fail(missingValue(key));
  return value;
}

std::optional<QString> ObjectReader::string(const QString& key) {
  const auto value = required(key);
  if (!value) return std::nullopt;
  if (!value->isString()) return fail(wrongType(key));
  return value->toString();
}

std::optional<double> ObjectReader::number(const QString& key) {
  const auto value = required(key);
  if (!value) return std::nullopt;
  if (!value->isDouble()) return fail(wrongType(key));
  return value->toDouble();
}

// The outer optional is empty on failure, the inner one when the key is absent or null. A value of
// another type is still an error.
std::optional<std::optional<QString>> ObjectReader::optionalString(const QString& key) {
  if (error_) return std::nullopt;
  const QJsonValue value = object_.value(key);
  if (value.isUndefined() || value.isNull()) return std::optional<QString>();
  if (!value.isString()) return fail(wrongType(key));
  return std::optional<QString>(value.toString());
}

// The number 5 passes, while 1.5 is held as a double and fails as a wrong type.
std::optional<qint64> ObjectReader::integer(const QString& key) {
  const auto value = required(key);
  if (!value) return std::nullopt;
  // Whole numbers in range are kept as 64-bit integers by the parser.
  if (!value->isDouble() || value->toVariant().typeId() != QMetaType::LongLong) return fail(wrongType(key));
  return value->toInteger();
}

// Returning nullopt_t lets readers of different result types write `return fail(...)`.
std::nullopt_t ObjectReader::fail(Error error) {
  if (!error_) error_ = std::move(error);
  return std::nullopt;
}

} // namespace foundation::json
