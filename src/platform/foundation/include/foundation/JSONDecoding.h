#pragma once
// Decoding of JSON records: required members (missing or null is a failure),
// optional ones (missing or null is absent), nested objects and lists of them.
// Failures are error values in the domain and codes of the platform's JSON
// decoder; the first failure of a record is the one reported.

#include "foundation/Error.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <type_traits>
#include <vector>

namespace foundation::json {

Error missingValue(const QString& key);
Error wrongType(const QString& key);
// The reply is not JSON, or its root is not an object.
Error unreadable(const QString& reason);

template <class R> struct ResultValue;
template <class T> struct ResultValue<Result<T>> { using type = T; };
// The value type of what a decoder (a function of a JSON value) returns.
template <class Decode>
using Decoded = typename ResultValue<std::invoke_result_t<Decode, const QJsonValue&>>::type;

class ObjectReader {
public:
  // A value that is not an object is a failure of the whole record.
  explicit ObjectReader(const QJsonValue& value);

  std::optional<QString> string(const QString& key);
  std::optional<double> number(const QString& key);
  std::optional<qint64> integer(const QString& key);
  // Missing or null: present and empty.
  std::optional<std::optional<QString>> optionalString(const QString& key);

  template <class Decode> std::optional<Decoded<Decode>> object(const QString& key, Decode decode) {
    const auto value = required(key);
    if (!value) return std::nullopt;
    return take(decode(*value));
  }

  // Missing or null: present and empty.
  template <class Decode>
  std::optional<std::optional<Decoded<Decode>>> optionalObject(const QString& key, Decode decode) {
    const QJsonValue value = object_.value(key);
    if (value.isUndefined() || value.isNull()) return std::optional<Decoded<Decode>>();
    auto decoded = take(decode(value));
    if (!decoded) return std::nullopt;
    return std::optional<Decoded<Decode>>(std::move(*decoded));
  }

  template <class Decode>
  std::optional<std::vector<Decoded<Decode>>> array(const QString& key, Decode decode) {
    const auto value = required(key);
    if (!value) return std::nullopt;
    if (!value->isArray()) return fail(wrongType(key));
    std::vector<Decoded<Decode>> elements;
    for (const QJsonValue element : value->toArray()) {
      auto decoded = take(decode(element));
      if (!decoded) return std::nullopt;
      elements.push_back(std::move(*decoded));
    }
    return elements;
  }

  const std::optional<Error>& error() const { return error_; }

private:
  std::optional<QJsonValue> required(const QString& key);
  std::nullopt_t fail(Error error);
  template <class T> std::optional<T> take(Result<T> result) {
    if (!result) return fail(result.error());
    return std::move(result).value();
  }

  QJsonObject object_;
  std::optional<Error> error_;
};

// Parses `body` and decodes its root value.
template <class Decode> Result<Decoded<Decode>> decodeDocument(const QByteArray& body, Decode decode) {
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
  if (parseError.error != QJsonParseError::NoError)
    return unreadable(QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
  if (!document.isObject()) return unreadable(QStringLiteral("the root is not an object"));
  return decode(QJsonValue(document.object()));
}

} // namespace foundation::json
