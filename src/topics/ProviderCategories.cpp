#include "topics/ProviderCategories.h"

#include "TopicTree.h"

namespace {

// The top-level type of each category.
QMap<QString, QString> topLevelOfCategory() {
  QMap<QString, QString> types;
  for (const CatalogueRow& row : topictree::categoryRows())
    types.insert(rowText(row.name), rowText(row.outer));
  return types;
}

NestedSymbolTables subcategoriesByTopLevel() {
  const QMap<QString, QString> types = topLevelOfCategory();
  NestedSymbolTables tables;
  for (auto [category, table] : tablesByOuter(topictree::subcategoryRows()).asKeyValueRange())
    tables[types.value(category)].insert(category, table);
  return tables;
}

DeepSymbolTables subSubcategoriesByTopLevel() {
  const QMap<QString, QString> types = topLevelOfCategory();
  DeepSymbolTables tables;
  for (auto [category, table] : tablesByOuterAndInner(topictree::subSubcategoryRows()).asKeyValueRange())
    tables[types.value(category)].insert(category, table);
  return tables;
}

} // namespace

ProviderCategories::ProviderCategories()
    : toplevelIcons(tableOf(topictree::topLevelRows())),
      categoryIcons(tablesByOuter(topictree::categoryRows())), subcategoryIcons(subcategoriesByTopLevel()),
      subSubcategoryIcons(subSubcategoriesByTopLevel()) {}

const ProviderCategories& ProviderCategories::shared() {
  static const ProviderCategories instance;
  return instance;
}
