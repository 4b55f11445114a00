#include "topics/TopicCounts.h"

#include "topics/IconProvider.h"

#include "entrytext/ReaderLines.h"
#include "entrytext/ReferenceLines.h"
#include "entrytext/TopicBlock.h"
#include "foundation/StableHash.h"
#include "foundation/UUID.h"
#include "ui/Views.h"

#include <algorithm>
#include <cmath>

using foundation::Date;

void TopicCounts::add(const QString& name) {
  const auto found = index_.constFind(name);
  if (found != index_.cend()) {
    ++counts_[*found].count;
    return;
  }
  index_.insert(name, counts_.size());
  counts_.append({name, 1});
}

int TopicCounts::value(const QString& name) const {
  const auto found = index_.constFind(name);
  return found == index_.cend() ? 0 : counts_[*found].count;
}

double TopicCounts::total() const {
  double sum = 0;
  for (const Count& count : counts_) sum += count.count;
  return sum;
}

namespace {

// Calls `visit(entry)` for every entry dated at or after `start`.
template <class Visit>
void forEachEntryOfPeriod(const std::vector<DiaryEntry>& entries, Date start, Visit visit) {
  for (const DiaryEntry& entry : entries)
    if (!(entry.date < start)) visit(entry);
}

// The lines of `level` whose names `table` lists, counted for the entries
// that carry every one of `parents`.
TopicCounts countLower(const std::vector<DiaryEntry>& entries, Date start, TopicLevel level,
                       const SymbolTable& table, std::initializer_list<TopicLine> parents) {
  TopicCounts counts;
  if (table.isEmpty()) return counts;
  forEachEntryOfPeriod(entries, start, [&](const DiaryEntry& entry) {
    for (const TopicLine& parent : parents)
      if (!carriesTopic(entry.text, parent.level, parent.value)) return;
    for (const TopicLine& line : readTopicLines(entry.text))
      if (line.level == level && table.contains(line.value)) counts.add(line.value);
  });
  return counts;
}

} // namespace

TopicCounts countCategories(const std::vector<DiaryEntry>& entries, Date start) {
  TopicCounts counts;
  forEachEntryOfPeriod(entries, start, [&](const DiaryEntry& entry) {
    forEachReaderLine(entry.text, [&](QStringView line) {
      if (line.startsWith(ReferenceLine::category)) counts.add(readTopicLine(line)->value);
      return true;
    });
  });
  return counts;
}

TopicCounts countSubcategories(const std::vector<DiaryEntry>& entries, Date start, const QString& category) {
  return countLower(entries, start, TopicLevel::subcategory, IconProvider::shared().subcategoryIcons.value(category),
                    {{TopicLevel::category, category}});
}

TopicCounts countSubSubcategories(const std::vector<DiaryEntry>& entries, Date start, const QString& category,
                                  const QString& subcategory) {
  return countLower(entries, start, TopicLevel::subSubcategory,
                    IconProvider::shared().subSubcategoryIcons.value(category).value(subcategory),
                    {{TopicLevel::category, category}, {TopicLevel::subcategory, subcategory}});
}

CategoryData::CategoryData(QString title, double count, ui::Color color)
    : id(foundation::uuidString()), title(std::move(title)), count(count), color(color) {}

ui::Color topicColor(const QString& title) {
  // The nine categories share the top chart: their hues stand 40 degrees apart.
  static const QStringList categories = {"Goals",    "Work",  "Learn",  "People", "Pets",
                                         "Wellness", "Plans", "Health", "Leisure"};
  const qsizetype category = categories.indexOf(title);
  const int hue = category >= 0 ? int(category) * 40 : int(foundation::xxh64(title.toUtf8()) % 360);
  // Saturated and dark enough for the white titles drawn on the slices.
  return ui::Color(QColor::fromHsv(hue, 166, 217));
}

std::vector<CategoryData> slicesOf(const TopicCounts& counts) {
  QList<TopicCounts::Count> ordered = counts.counts();
  std::ranges::stable_sort(ordered, std::ranges::greater{}, &TopicCounts::Count::count);
  std::vector<CategoryData> slices;
  slices.reserve(ordered.size());
  for (const TopicCounts::Count& count : ordered)
    slices.emplace_back(count.name, double(count.count), topicColor(count.name));
  return slices;
}

double rounded(double value, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

bool showsTitle(const CategoryData& slice, double total) { return total > 0 && slice.count / total >= 0.15; }
