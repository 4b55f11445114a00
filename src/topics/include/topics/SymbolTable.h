#pragma once
// The shapes of the fixed catalogues: a name mapped to the name of its symbol,
// nested by level. Keys are compared as exact, case-sensitive texts; iteration
// runs in ascending code-point order of the keys.

#include <QMap>
#include <QString>

using SymbolTable = QMap<QString, QString>;             // name → symbol name
using SymbolTables = QMap<QString, SymbolTable>;        // parent → (name → symbol)
using NestedSymbolTables = QMap<QString, SymbolTables>; // grandparent → parent → (name → symbol)
using DeepSymbolTables = QMap<QString, NestedSymbolTables>;

// One (name, symbol) pair of an ordered list.
struct NamedSymbol {
  QString name;
  QString symbol;
  bool operator==(const NamedSymbol&) const = default;
};
