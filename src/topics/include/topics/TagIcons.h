#pragma once
// The one lookup of a topic or project name's symbol, label and text style by
// level, and the membership tests over the same catalogues. Names and level
// names are compared exactly; what the catalogues do not hold gives
// ("questionmark", the name, body) or false.
//
// Topic levels: "topLevelTag", "category", "subcategory", "subsubcategory".
// Project levels: "project", "subproject", "subsubproject".
// A name listed under several parents takes the symbol of the first parent in
// ascending name order.

#include <QString>

enum class TagTextStyle { title, title2, title3, body };

struct TagIcon {
  QString symbolName;
  QString label;
  TagTextStyle textStyle;
  bool operator==(const TagIcon&) const = default;
};

TagIcon getIconAndName(const QString& name, const QString& tagType);
TagIcon getProjectIconAndName(const QString& name, const QString& tagType);

// `subTag` is a sub-category of `category`.
bool isSubcategory(const QString& category, const QString& subTag);
// The first category (in name order) that lists `subcategory` decides whether
// `subSubTag` stands under it; no category listing it: false.
bool isSubSubcategory(const QString& subcategory, const QString& subSubTag);
bool isSubproject(const QString& project, const QString& subTag);
bool isSubSubproject(const QString& subproject, const QString& subSubTag);
