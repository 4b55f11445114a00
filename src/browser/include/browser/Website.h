#pragma once
// A bookmark: a name and the address exactly as it was taken. Lists of
// bookmarks identify their rows by address. Stored as a JSON array of
// {"name", "url"} objects; both members are required when reading.

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

struct Website {
  QString name;
  QString url;
  const QString& id() const { return url; }
  bool operator==(const Website&) const = default;
};

QByteArray encodeWebsites(const std::vector<Website>& websites);
// None unless the data is a JSON array of objects with string "name" and "url".
std::optional<std::vector<Website>> decodeWebsites(const QByteArray& data);
