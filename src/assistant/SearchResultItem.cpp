#include "assistant/SearchResultItem.h"

#include "foundation/JSONDecoding.h"

QJsonObject SearchResultItem::encoded() const { return {{"name", name}, {"snippet", snippet}, {"url", url}}; }

foundation::Result<SearchResultItem> SearchResultItem::decoded(const QJsonValue& json) {
  foundation::json::ObjectReader read(json);
  auto name = read.string("name");
  auto snippet = read.string("snippet");
  auto url = read.string("url");
  if (read.error()) return *read.error();
  return SearchResultItem{*name, *snippet, *url};
}
