#include "topics/IconProvider.h"

#include "TopicTree.h"

#include <algorithm>

namespace {

// The nine categories of the topic tree, plus three that have a symbol only.
SymbolTable categorySymbols() {
  SymbolTable table = tableOf(topictree::categoryRows());
  table.insert(QStringLiteral("Photos"), QStringLiteral("photo.stack"));
  table.insert(QStringLiteral("Random Topics"), QStringLiteral("sun.max.fill"));
  table.insert(QStringLiteral("Creative Writing"), QStringLiteral("theatermask.and.paintbrush"));
  return table;
}

} // namespace

IconProvider::IconProvider()
    : categoryOrder{"Random", "Photos",   "Goals", "Work",   "Learn",  "People",
                    "Pets",   "Wellness", "Plans", "Health", "Leisure"},
      customOrder{"Random Topics", "Photos", "Leisure", "Creative Writing", "Goals",  "Plans",
                  "Work",          "Learn",  "People",  "Wellness",         "Health", "Pets"},
      hypercategoryIcons{{"People", "figure.stand.line.dotted.figure.stand"},
                         {"Well-Being", "heart.fill"},
                         {"Productivity", "book.and.wrench"},
                         {"Fun", "balloon.fill"}},
      categoryIcons(categorySymbols()), subcategoryIcons(tablesByOuter(topictree::subcategoryRows())),
      subSubcategoryIcons(tablesByOuterAndInner(topictree::subSubcategoryRows())) {}

const IconProvider& IconProvider::shared() {
  static const IconProvider instance;
  return instance;
}

QList<NamedSymbol> IconProvider::orderedCategoryIcons() const {
  QList<NamedSymbol> pairs;
  for (const QString& name : customOrder) {
    const auto found = categoryIcons.constFind(name);
    if (found != categoryIcons.cend()) pairs.append({name, found.value()});
  }
  return pairs;
}

std::pair<QList<NamedSymbol>, QList<NamedSymbol>> IconProvider::splitIcons(qsizetype count) const {
  const QList<NamedSymbol> pairs = orderedCategoryIcons();
  const qsizetype cut = std::clamp<qsizetype>(count, 0, pairs.size());
  return {pairs.first(cut), pairs.sliced(cut)};
}
