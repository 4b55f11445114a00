#pragma once
// The contents of the topic tree, shared by ProviderCategories (keyed by
// top-level type) and IconProvider (keyed by category).

#include "CatalogueRows.h"

namespace topictree {

std::span<const CatalogueRow> topLevelRows();       // type, symbol
std::span<const CatalogueRow> categoryRows();       // outer: type
std::span<const CatalogueRow> subcategoryRows();    // outer: category
std::span<const CatalogueRow> subSubcategoryRows(); // outer: category, inner: sub-category

} // namespace topictree
