#include "topics/StatisticsView.h"

using namespace ui;

namespace {

const Font roundedSemibold = Font::body.design(FontDesign::rounded).weight(FontWeight::semibold);

// How a chart shows the symbol of a slice: looked up in the chart's table;
// the category chart shows an empty image for a name its table lacks, the
// lower charts leave the symbol and count lines out.
struct ChartStyle {
  const SymbolTable& symbols;
  bool showsMissingSymbol;
  double titleWidth;
  FontDesign titleDesign;
};

Element annotation(const CategoryData& slice, double total, const ChartStyle& style) {
  const auto symbol = style.symbols.constFind(slice.title);
  const bool hasSymbol = symbol != style.symbols.cend();
  const bool showsSymbolLines = hasSymbol || style.showsMissingSymbol;
  return VStack(HorizontalAlignment::center,
                {If(showsSymbolLines,
                    SymbolImage(hasSymbol ? *symbol : QString()).foregroundColor(Color::white).font(Font::subheadline)),
                 If(showsSymbolLines, Text(QStringLiteral(": %1").arg(qint64(slice.count)))
                                          .foregroundColor(Color::white)
                                          .font(Font::caption2.design(FontDesign::rounded))),
                 If(showsTitle(slice, total), Text(slice.title)
                                                  .foregroundColor(Color::white)
                                                  .font(Font::caption.design(style.titleDesign))
                                                  .lineLimit(2)
                                                  .frame(FixedFrame{.width = style.titleWidth}))});
}

Element chart(const TopicCounts& counts, const ChartStyle& style) {
  if (counts.isEmpty()) return Text("No data available for the selected date range.").padding();
  const double total = counts.total();
  std::vector<SectorMark> marks;
  for (const CategoryData& slice : slicesOf(counts))
    marks.push_back(SectorMark{.label = slice.title,
                               .value = slice.count,
                               .color = slice.color,
                               .annotationView = annotation(slice, total, style)});
  return SectorChart(std::move(marks), 0, true).frame(FlexibleFrame{.maxHeight = infinity}).padding();
}

template <class T> std::vector<PickerOption<std::optional<QString>>> optionsOf(const QString& none, const T& table) {
  std::vector<PickerOption<std::optional<QString>>> options{{std::nullopt, none}};
  for (const QString& name : table.keys()) options.push_back({name, name});
  return options;
}

} // namespace

void StatisticsView::showEntries(std::vector<DiaryEntry> list) const {
  entries.set(std::move(list));
  updateCategoryCounts();
}

void StatisticsView::updateCategoryCounts() const {
  categoryCounts.set(countCategories(entries.get(), selectedDateRange.get().range()));
}

TopicCounts StatisticsView::updateSubcategoryCounts(const QString& category) const {
  return countSubcategories(entries.get(), selectedDateRange.get().range(), category);
}

TopicCounts StatisticsView::updateSubSubcategoryCounts(const QString& category, const QString& subcategory) const {
  return countSubSubcategories(entries.get(), selectedDateRange.get().range(), category, subcategory);
}

Element StatisticsView::ChartView() const {
  const StatisticsView self = *this;
  return chart(categoryCounts.get(), {iconProvider.categoryIcons, true, 100, FontDesign::standard}).onAppear([self] {
    self.updateCategoryCounts();
  });
}

Element StatisticsView::SubcategoryChartView(const QString& category) const {
  const SymbolTable symbols = iconProvider.subcategoryIcons.value(category);
  return chart(updateSubcategoryCounts(category), {symbols, false, 80, FontDesign::rounded});
}

Element StatisticsView::SubSubcategoryChartView(const QString& subcategory) const {
  if (!currentCategory.get()) return EmptyView();
  const QString category = *currentCategory.get();
  const SymbolTable symbols = iconProvider.subSubcategoryIcons.value(category).value(subcategory);
  return chart(updateSubSubcategoryCounts(category, subcategory), {symbols, false, 80, FontDesign::rounded});
}

Element StatisticsView::pickerCard() const {
  std::vector<PickerOption<DateRange>> periods;
  for (DateRange::Case period : DateRange::allCases) periods.push_back({period, DateRange(period).rawValue()});
  const std::optional<QString> category = currentCategory.get();
  return VStack(HorizontalAlignment::center,
                {Picker("Date Range", selectedDateRange.binding(), periods,
                        idiom.get() == Idiom::phone ? PickerStyle::menu : PickerStyle::segmented)
                     .padding(horizontalEdges),
                 Picker("", currentCategory.binding(), optionsOf("All Topics", iconProvider.categoryIcons))
                     .padding(horizontalEdges),
                 If(category.has_value(),
                    Picker("", currentSubcategory.binding(),
                           optionsOf("All Sub-Topics", iconProvider.subcategoryIcons.value(category.value_or(""))))
                        .padding(horizontalEdges))})
      .padding(10)
      .background(Color::white)
      .cornerRadius(15)
      .padding(10);
}

Element StatisticsView::chartColumn() const {
  const std::optional<QString> category = currentCategory.get();
  const std::optional<QString> subcategory = currentSubcategory.get();
  const auto heading = [](const QString& text) { return Text(text).font(roundedSemibold); };
  Element subSection = EmptyView();
  if (subcategory)
    subSection = VStack(HorizontalAlignment::center,
                        {Divider(), heading(*subcategory).padding(top),
                         SubSubcategoryChartView(*subcategory).frame(FixedFrame{.height = 300})});
  Element section = EmptyView();
  if (category)
    section = VStack(HorizontalAlignment::center,
                     {Divider(), heading(*category).padding(top),
                      SubcategoryChartView(*category).frame(FixedFrame{.height = 300}),
                      If(subcategory.has_value(), subSection)});
  return ScrollView(VStack(HorizontalAlignment::center,
                           {heading("All Topics"), ChartView().frame(FixedFrame{.height = 300}),
                            If(category.has_value(), section)})
                        .padding());
}

Element StatisticsView::body() const {
  const StatisticsView self = *this;
  const Font headerFont = Font::title3.design(FontDesign::rounded).weight(FontWeight::semibold);
  return VStack(HorizontalAlignment::center,
                {HStack(VerticalAlignment::center,
                        {SymbolImage("chart.pie").foregroundColor(Color::blue).font(headerFont),
                         Text("Statistics").font(headerFont)})
                     .padding(top, 5)
                     .padding(bottom, -5),
                 pickerCard(), chartColumn()})
      .onAppear([self] { self.showEntries(self.store->entries.get()); })
      .onReceive<AuthorizationManager::Entries>(
          store->entries.publisher(), [self](const AuthorizationManager::Entries& list) { self.showEntries(list); })
      .onChange<DateRange>(selectedDateRange.get(), [self](const DateRange&) { self.updateCategoryCounts(); });
}
