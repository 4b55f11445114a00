#include "topics/IconHierarchyView.h"

#include "topics/IconProvider.h"
#include "topics/ProjectIconProvider.h"

using namespace ui;

namespace {

struct HierarchyStyle {
  Font symbolFont;
  Font nameFont;
};

Element row(const QString& symbol, const QString& name, const HierarchyStyle& style) {
  return HStack(VerticalAlignment::center, {SymbolImage(symbol).foregroundColor(Color::blue).font(style.symbolFont),
                                            Text(name).font(style.nameFont)});
}

Element hierarchy(const QString& title, const SymbolTable& top, const SymbolTables& middle,
                  const NestedSymbolTables& bottom, const HierarchyStyle& style) {
  std::vector<Element> sections;
  for (auto [name, symbol] : top.asKeyValueRange()) {
    std::vector<Element> rows{Text(name).foregroundColor(Color::secondary), row(symbol, name, style)};
    const SymbolTables lowest = bottom.value(name);
    for (auto [middleName, middleSymbol] : middle.value(name).asKeyValueRange()) {
      rows.push_back(row(middleSymbol, middleName, style));
      for (auto [lowName, lowSymbol] : lowest.value(middleName).asKeyValueRange())
        rows.push_back(row(lowSymbol, lowName, style));
    }
    sections.push_back(VStack(HorizontalAlignment::leading, std::move(rows)).id("section:" + name));
  }
  return VStack(HorizontalAlignment::leading,
                {Text(title).font(Font::largeTitle.bold()),
                 ScrollView(VStack(HorizontalAlignment::leading, 16, std::move(sections))
                                .padding()
                                .frame(FlexibleFrame{.maxWidth = infinity, .alignment = Alignment::leading}))});
}

} // namespace

Element CategoryIconHierarchyView::body() const {
  const IconProvider& icons = IconProvider::shared();
  return hierarchy("Category Icons", icons.categoryIcons, icons.subcategoryIcons, icons.subSubcategoryIcons,
                   {Font::title, Font::title});
}

Element IconHierarchyView::body() const {
  const ProjectIconProvider& icons = ProjectIconProvider::shared();
  return hierarchy("Project Icons", icons.projectIcons, icons.subprojectIcons, icons.subSubprojectIcons,
                   {Font::title3, Font::body});
}
