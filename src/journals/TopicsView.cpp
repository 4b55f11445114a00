#include "journals/TopicsView.h"

#include "journals/EntryViewTopics.h"

#include "foundation/Calendar.h"
#include "foundation/Log.h"

#include <algorithm>

using namespace ui;

namespace {

constexpr int journalsTab = 1;

const Font headingFont = Font::title3.weight(FontWeight::semibold).design(FontDesign::rounded);

// "All …" first, then the names in code-point order (the table's own order).
std::vector<PickerOption<std::optional<QString>>> pickerOptions(const QString& none, const SymbolTable& names,
                                                                 const QString& left = {}) {
  std::vector<PickerOption<std::optional<QString>>> options{{std::nullopt, none}};
  for (auto it = names.cbegin(); it != names.cend(); ++it)
    if (left.isEmpty() || it.key() != left) options.push_back({it.key(), it.key()});
  return options;
}

} // namespace

void TopicsView::updateEntries() const {
  const std::shared_ptr<const std::vector<DiaryEntry>> stored = AuthorizationManager::shared()->entries.shared();
  const foundation::Date start = selectedDateRange.get().range();
  // Positions of the period's entries, newest first, equal dates in store order.
  std::vector<int> kept;
  kept.reserve(stored->size());
  for (int i = 0; i < int(stored->size()); ++i)
    if (!((*stored)[i].date < start)) kept.push_back(i);
  std::ranges::stable_sort(kept, [&](int a, int b) { return (*stored)[b].date < (*stored)[a].date; });
  std::vector<DiaryEntry> list;
  list.reserve(kept.size());
  for (int i : kept) list.push_back((*stored)[i]);
  entries.set(std::move(list));
  foundation::logLine("Filtered Entries: ", qint64(entries.get().size()));
}

Element TopicsView::body() const {
  const TopicsView self = *this;
  const std::optional<QString>& topLevel = currentTopLevel.get();
  const std::optional<QString>& category = currentCategory.get();
  const std::optional<QString>& subcategory = currentSubcategory.get();
  Element level = !topLevel      ? displayAllTopLevelTypes()
                  : !category    ? displayAllCategories(topLevel)
                  : !subcategory ? displaySubTopics(category)
                                 : displaySubSubTopics(subcategory);
  return VStack(HorizontalAlignment::center,
                {header(), filterPanel(),
                 ScrollView(VStack(HorizontalAlignment::center, {level}).padding(Edge::trailing))})
      .onAppear([self] { self.updateEntries(); })
      // The main screen keeps its tab pages mounted: the Journals tab
      // appears to the user when it is chosen.
      .onChange<int>(selectedTab.get(),
                     [self](const int& tab) {
                       if (tab == journalsTab) self.updateEntries();
                     })
      .onChange<DateRange>(selectedDateRange.get(), [self](const DateRange&) { self.updateEntries(); })
      .id("TopicsView");
}

Element TopicsView::header() const {
  return HStack(VerticalAlignment::center, {SymbolImage("leaf").foregroundColor(Color::blue).font(headingFont),
                                            Text("Journal Browser").font(headingFont)})
      .padding(Edge::top, 5)
      .padding(Edge::bottom, -5);
}

Element TopicsView::filterPanel() const {
  std::vector<PickerOption<DateRange>> periods;
  for (DateRange::Case period : DateRange::allCases) periods.push_back({period, DateRange(period).rawValue()});
  const std::optional<QString>& topLevel = currentTopLevel.get();
  const std::optional<QString>& category = currentCategory.get();
  const FixedFrame pickerWidth{.width = 220};
  Element categories =
      If(topLevel.has_value(),
         Picker("", currentCategory.binding(),
                pickerOptions("All Categories", iconProvider.categoryIcons.value(topLevel.value_or(QString()))))
             .frame(pickerWidth));
  Element subTopics =
      If(category.has_value(),
         Picker("", currentSubcategory.binding(),
                pickerOptions("All Sub-Topics", iconProvider.subcategoryIcons.value(topLevel.value_or(QString()))
                                                    .value(category.value_or(QString()))))
             .frame(pickerWidth));
  return VStack(HorizontalAlignment::center,
                {Picker("Date Range", selectedDateRange.binding(), periods,
                        idiom.get() == Idiom::phone ? PickerStyle::menu : PickerStyle::segmented)
                     .padding(horizontalEdges),
                 Picker("", currentTopLevel.binding(),
                        pickerOptions("All Types", iconProvider.toplevelIcons, QStringLiteral("Journal")))
                     .frame(pickerWidth),
                 categories, subTopics})
      .padding(10)
      .background(Color::white)
      .cornerRadius(15)
      .padding(10);
}

Element TopicsView::displayAllTopLevelTypes() const {
  return groupBoxes({TopicLevel::topLevel, iconProvider.toplevelIcons, {}, {}, {}});
}

Element TopicsView::displayAllCategories(const std::optional<QString>& topLevel) const {
  const QString type = topLevel.value_or(QString());
  return groupBoxes({TopicLevel::category, iconProvider.categoryIcons.value(type), {}, {}, {}}).id(type);
}

Element TopicsView::displaySubTopics(const std::optional<QString>& category) const {
  const QString name = category.value_or(QString());
  const SymbolTable names =
      iconProvider.subcategoryIcons.value(currentTopLevel.get().value_or(QString())).value(name);
  return groupBoxes({TopicLevel::subcategory, names, name, {}, {}});
}

Element TopicsView::displaySubSubTopics(const std::optional<QString>& subcategory) const {
  const QString name = subcategory.value_or(QString());
  const QString category = currentCategory.get().value_or(QString());
  const SymbolTable names = iconProvider.subSubcategoryIcons.value(currentTopLevel.get().value_or(QString()))
                                .value(category)
                                .value(name);
  return groupBoxes({TopicLevel::subSubcategory, names, category, name, {}});
}

Element TopicsView::groupBoxes(const TopicLevelQuery& query) const {
  TopicGroups& index = *topicGroups;
  if (index.entries() != entries.shared()) index.setEntries(entries.shared());
  // Each group's own name is its strip's tag at its level.
  const auto groups = index.groups(query);
  std::vector<Element> boxes;
  boxes.reserve(groups->size());
  for (size_t i = 0; i < groups->size(); ++i) {
    const TopicGroup& group = (*groups)[i];
    Element title =
        HStack(VerticalAlignment::center,
               {SymbolImage(group.symbol).foregroundColor(Color::blue).font(Font::title3.weight(FontWeight::semibold)),
                Text(group.name).font(headingFont), Spacer()})
            .padding(5);
    boxes.push_back(VStack(HorizontalAlignment::leading,
                           {title, ScrollView(displayEntries(groups, i), Axis::horizontal)
                                       .padding(Edge::bottom)
                                       .padding(horizontalEdges)})
                        .padding(5)
                        .background(Color::white)
                        .cornerRadius(15)
                        .padding(5)
                        .padding(Edge::bottom, -10)
                        .id(QStringLiteral("group:") + group.name));
  }
  return VStack(HorizontalAlignment::center, std::move(boxes));
}

Element TopicsView::displayEntries(std::shared_ptr<const TopicGroups::Groups> groups, size_t group) const {
  const TopicsView self = *this;
  const std::shared_ptr<const std::vector<DiaryEntry>> list = topicGroups->entries();
  const std::optional<DiaryEntry> selected = selectedEntry.get();
  const std::optional<QString> selectedID = selected ? std::optional<QString>(selected->id) : std::nullopt;
  const int count = int((*groups)[group].cards.size());
  auto key = [groups, group](int i) { return (*groups)[group].keys[i]; };
  auto row = [self, groups, group, list, selectedID](int i) {
    const std::vector<int>& cards = (*groups)[group].cards;
    const DiaryEntry& entry = (*list)[cards[i]];
    // The badge stands on the latest entry of each day.
    const bool displayDate =
        i == 0 || !foundation::Calendar::current().isDateInSameDayAs(entry.date, (*list)[cards[i - 1]].date);
    return self.card(entry, displayDate, selectedID == entry.id);
  };
  return LazyHStack(VerticalAlignment::center, 10, {ForEach(count, key, row)})
      .frame(FlexibleFrame{.minHeight = 400});
}

Element TopicsView::card(const DiaryEntry& entry, bool displayDate, bool isSelected) const {
  const TopicsView self = *this;
  // A delete leaves the store's list as it was: the store reads it again,
  // then the screen refills from it.
  auto refill = [self] { AuthorizationManager::shared()->fetchEntriesAndUpdate([self] { self.updateEntries(); }); };
  return EntryViewTopics{.displayDate = Binding<bool>::constant(displayDate),
                         .state = {.eventStore = eventStore,
                                   .selectedEntry = selectedEntry,
                                   .entry = Binding<DiaryEntry>::constant(entry),
                                   .authManager = AuthorizationManager::shared(),
                                   .onDelete = refill,
                                   .isSelected = isSelected,
                                   .isNoteIcon = isNoteIcon,
                                   .isReminderOn = isReminderOn,
                                   .isPhotoOn = isPhotoOn,
                                   .isCalendarOn = isCalendarOn,
                                   .isFolderOn = isFolderOn,
                                   .isTextOn = isTextOn,
                                   .showReminder = showReminder,
                                   .selectedTab = selectedTab}};
}
