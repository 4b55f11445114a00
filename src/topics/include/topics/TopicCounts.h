#pragma once
// The statistics of the topic lines of journal entries: how many category,
// sub-category and sub-sub-category lines the entries of a period carry, and
// the chart slices made from such counts.
//
// A sub-category line counts for a category only when the same entry carries
// that category's line, and a sub-sub-category line counts for (category,
// sub-category) only when the entry carries both lines; so a name that the
// catalogue lists under two categories counts once, under the entry's own.
// The lower levels count only names that the topic icon catalogue lists there.

#include "store/DiaryEntry.h"

#include "foundation/Date.h"
#include "ui/Color.h"

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

// Counts by name, in the order the names were first met.
class TopicCounts {
public:
  struct Count {
    QString name;
    int count = 0;
    bool operator==(const Count&) const = default;
  };

  void add(const QString& name);
  int value(const QString& name) const;
  const QList<Count>& counts() const { return counts_; }
  bool isEmpty() const { return counts_.isEmpty(); }
  qsizetype size() const { return counts_.size(); }
  // The sum of all counts.
  double total() const;

  bool operator==(const TopicCounts& other) const { return counts_ == other.counts_; }

private:
  QList<Count> counts_;
  QHash<QString, qsizetype> index_;
};

// The entries dated at or after `start` (later ones too), in stored order.
TopicCounts countCategories(const std::vector<DiaryEntry>& entries, foundation::Date start);
TopicCounts countSubcategories(const std::vector<DiaryEntry>& entries, foundation::Date start,
                               const QString& category);
TopicCounts countSubSubcategories(const std::vector<DiaryEntry>& entries, foundation::Date start,
                                  const QString& category, const QString& subcategory);

// One slice of a statistics chart; `id` is fresh for every value.
struct CategoryData {
  CategoryData(QString title, double count, ui::Color color);
  QString id;
  QString title;
  double count;
  ui::Color color;
  bool operator==(const CategoryData&) const = default;
};

// The colour named like a topic, the same in every chart, period and process:
// each of the nine categories has a hue of its own, 40 degrees from the next;
// any other name takes its hue from a stable hash of the name.
ui::Color topicColor(const QString& title);

// One slice per name, highest count first; equal counts keep their order.
// Each slice has its topic's colour.
std::vector<CategoryData> slicesOf(const TopicCounts& counts);

// `value` rounded to `places` decimals, halves away from zero.
double rounded(double value, int places);

// A slice shows its title when it holds at least 15 % of its chart.
bool showsTitle(const CategoryData& slice, double total);
