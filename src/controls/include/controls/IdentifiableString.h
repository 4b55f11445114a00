#pragma once
// A text with an identity of its own, for identity-keyed lists: every value
// made gets a fresh random `id`. Equality and the hash cover `value` only, so
// equal values hash alike.

#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>

struct IdentifiableString {
  explicit IdentifiableString(QString value = {}) : value(std::move(value)) {}

  QUuid id = QUuid::createUuid();
  QString value;

  bool operator==(const IdentifiableString& other) const { return value == other.value; }
};

template <> struct std::hash<IdentifiableString> {
  size_t operator()(const IdentifiableString& string) const { return qHash(string.value); }
};
