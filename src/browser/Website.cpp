#include "browser/Website.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QByteArray encodeWebsites(const std::vector<Website>& websites) {
  QJsonArray array;
  for (const Website& website : websites)
    array.append(QJsonObject{{"name", website.name}, {"url", website.url}});
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<Website>> decodeWebsites(const QByteArray& data) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(data, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
  std::vector<Website> websites;
  for (const QJsonValue& value : document.array()) {
    const QJsonValue name = value.toObject().value("name");
    const QJsonValue url = value.toObject().value("url");
    if (!value.isObject() || !name.isString() || !url.isString()) return std::nullopt;
    websites.push_back({name.toString(), url.toString()});
  }
  return websites;
}
