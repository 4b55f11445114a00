#include "topics/TagIcons.h"

#include "topics/IconProvider.h"
#include "topics/ProjectIconProvider.h"
#include "topics/ProviderCategories.h"

#include <optional>

namespace {

std::optional<QString> symbolIn(const SymbolTable& table, const QString& name) {
  const auto found = table.constFind(name);
  if (found == table.cend()) return std::nullopt;
  return found.value();
}

// The symbol under the first parent that lists the name.
std::optional<QString> symbolUnderAnyParent(const SymbolTables& tables, const QString& name) {
  for (const SymbolTable& table : tables) {
    if (auto symbol = symbolIn(table, name)) return symbol;
  }
  return std::nullopt;
}

std::optional<QString> symbolUnderAnyGrandparent(const NestedSymbolTables& tables, const QString& name) {
  for (const SymbolTables& inner : tables) {
    if (auto symbol = symbolUnderAnyParent(inner, name)) return symbol;
  }
  return std::nullopt;
}

TagIcon iconOrFallback(const std::optional<QString>& symbol, const QString& name, TagTextStyle style) {
  if (!symbol) return {QStringLiteral("questionmark"), name, TagTextStyle::body};
  return {*symbol, name, style};
}

// The first parent listing `middle` decides whether `leaf` stands under it.
bool isListedUnderFirstParent(const NestedSymbolTables& tables, const QString& middle, const QString& leaf) {
  for (const SymbolTables& inner : tables) {
    const auto found = inner.constFind(middle);
    if (found != inner.cend()) return found.value().contains(leaf);
  }
  return false;
}

} // namespace

TagIcon getIconAndName(const QString& name, const QString& tagType) {
  const IconProvider& icons = IconProvider::shared();
  if (tagType == u"topLevelTag")
    return iconOrFallback(symbolIn(ProviderCategories::shared().toplevelIcons, name), name,
                          TagTextStyle::title);
  if (tagType == u"category")
    return iconOrFallback(symbolIn(icons.categoryIcons, name), name, TagTextStyle::title);
  if (tagType == u"subcategory")
    return iconOrFallback(symbolUnderAnyParent(icons.subcategoryIcons, name), name, TagTextStyle::title2);
  if (tagType == u"subsubcategory")
    return iconOrFallback(symbolUnderAnyGrandparent(icons.subSubcategoryIcons, name), name,
                          TagTextStyle::title3);
  return iconOrFallback(std::nullopt, name, TagTextStyle::body);
}

TagIcon getProjectIconAndName(const QString& name, const QString& tagType) {
  const ProjectIconProvider& projects = ProjectIconProvider::shared();
  if (tagType == u"project")
    return iconOrFallback(symbolIn(projects.projectIcons, name), name, TagTextStyle::title);
  if (tagType == u"subproject")
    return iconOrFallback(symbolUnderAnyParent(projects.subprojectIcons, name), name, TagTextStyle::title2);
  if (tagType == u"subsubproject")
    return iconOrFallback(symbolUnderAnyGrandparent(projects.subSubprojectIcons, name), name,
                          TagTextStyle::title3);
  return iconOrFallback(std::nullopt, name, TagTextStyle::body);
}

bool isSubcategory(const QString& category, const QString& subTag) {
  return IconProvider::shared().subcategoryIcons.value(category).contains(subTag);
}

bool isSubSubcategory(const QString& subcategory, const QString& subSubTag) {
  return isListedUnderFirstParent(IconProvider::shared().subSubcategoryIcons, subcategory, subSubTag);
}

bool isSubproject(const QString& project, const QString& subTag) {
  return ProjectIconProvider::shared().subprojectIcons.value(project).contains(subTag);
}

bool isSubSubproject(const QString& subproject, const QString& subSubTag) {
  return isListedUnderFirstParent(ProjectIconProvider::shared().subSubprojectIcons, subproject, subSubTag);
}
