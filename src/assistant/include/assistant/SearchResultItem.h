#pragma once
// One web-search hit: {"name", "snippet", "url"}, identified by its address.

#include "foundation/Error.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

struct SearchResultItem {
  QString name;
  QString snippet;
  QString url;

  const QString& id() const { return url; }
  bool operator==(const SearchResultItem&) const = default;

  QJsonObject encoded() const;
  // All three members are required; other members are ignored.
  static foundation::Result<SearchResultItem> decoded(const QJsonValue& json);
};
