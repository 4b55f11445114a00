#pragma once
// The fixed tree of journal topics: top-level type, category, sub-category and
// sub-sub-category, each name with its symbol. One immutable shared instance,
// created on first use (safe under concurrent first use).

#include "topics/SymbolTable.h"

class ProviderCategories {
public:
  static const ProviderCategories& shared();

  const SymbolTable toplevelIcons;            // top-level type → symbol
  const SymbolTables categoryIcons;           // top-level type → category → symbol
  const NestedSymbolTables subcategoryIcons;  // top-level type → category → sub-category → symbol
  const DeepSymbolTables subSubcategoryIcons; // … → sub-category → sub-sub-category → symbol

  ProviderCategories(const ProviderCategories&) = delete;
  ProviderCategories& operator=(const ProviderCategories&) = delete;

private:
  ProviderCategories();
};
