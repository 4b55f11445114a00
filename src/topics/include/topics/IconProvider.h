#pragma once
// The topic symbols keyed by category alone (no top-level type): the nine
// categories of the topic tree with their sub-categories and sub-sub-categories,
// plus "Photos", "Random Topics" and "Creative Writing", which have a symbol
// only. One immutable shared instance, created on first use.

#include "topics/SymbolTable.h"

#include <QList>
#include <QStringList>

#include <utility>

class IconProvider {
public:
  static const IconProvider& shared();

  const QStringList categoryOrder;
  const QStringList customOrder;
  const SymbolTable hypercategoryIcons;
  const SymbolTable categoryIcons;              // category → symbol
  const SymbolTables subcategoryIcons;          // category → sub-category → symbol
  const NestedSymbolTables subSubcategoryIcons; // category → sub-category → sub-sub-category → symbol

  // The categories of `customOrder` that have a symbol, in that order.
  QList<NamedSymbol> orderedCategoryIcons() const;
  // The first `count` pairs of `orderedCategoryIcons()` and the rest; a count
  // outside 0…size is clamped to that range.
  std::pair<QList<NamedSymbol>, QList<NamedSymbol>> splitIcons(qsizetype count) const;

  IconProvider(const IconProvider&) = delete;
  IconProvider& operator=(const IconProvider&) = delete;

private:
  IconProvider();
};
