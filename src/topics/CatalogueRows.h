#pragma once
// Fixed catalogue contents as rows, and the builders that nest them into
// symbol tables. A row names its parents from the outside in; absent parents
// are null.

#include "topics/SymbolTable.h"

#include <span>

struct CatalogueRow {
  const char* outer; // grandparent (or the parent of a two-level row)
  const char* inner; // parent of a three-level row, else null
  const char* name;
  const char* symbol;
};

inline QString rowText(const char* text) { return QString::fromUtf8(text); }

// name → symbol, for rows without parents.
inline SymbolTable tableOf(std::span<const CatalogueRow> rows) {
  SymbolTable table;
  for (const CatalogueRow& row : rows) table.insert(rowText(row.name), rowText(row.symbol));
  return table;
}

// outer → name → symbol.
inline SymbolTables tablesByOuter(std::span<const CatalogueRow> rows) {
  SymbolTables tables;
  for (const CatalogueRow& row : rows)
    tables[rowText(row.outer)].insert(rowText(row.name), rowText(row.symbol));
  return tables;
}

// outer → inner → name → symbol.
inline NestedSymbolTables tablesByOuterAndInner(std::span<const CatalogueRow> rows) {
  NestedSymbolTables tables;
  for (const CatalogueRow& row : rows)
    tables[rowText(row.outer)][rowText(row.inner)].insert(rowText(row.name), rowText(row.symbol));
  return tables;
}
