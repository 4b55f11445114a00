// The statistics counts for "Past Year": the category count runs at each
// change of period or store, the two lower counts at every drawing.
#include "topics/TopicCounts.h"

#include "store/DateRange.h"

#include <benchmark/benchmark.h>

namespace {

// Entries over the past two years, half of them in the period; every third
// carries a topic block, the others a line of text and a web page.
std::vector<DiaryEntry> generatedEntries(int count) {
  const struct {
    const char* category;
    const char* subcategory;
    const char* subSubcategory;
  } paths[] = {{"Health", "Sports", "Sports Events"},
               {"Leisure", "Sports", "Sports Clubs"},
               {"Work", "Leadership", "Team Building"},
               {"Health", "Sleep", "Sleep Routine"},
               {"Goals", "Career Goals", "New Job"}};
  const foundation::Date now = foundation::Date::now();
  std::vector<DiaryEntry> entries;
  entries.reserve(count);
  for (int i = 0; i < count; ++i) {
    QString text = QStringLiteral("Went for a long walk and thought about the week ahead, entry %1.").arg(i);
    if (i % 3 == 0) {
      const auto& path = paths[(i / 3) % std::size(paths)];
      text += QStringLiteral("\nOrvel Reference Topic Tags:   \n >>>> #Well-Being\n > #%1\n >> #%2\n >>> #%3\n"
                             "_____________________\n")
                  .arg(path.category, path.subcategory, path.subSubcategory);
    } else {
      text += QStringLiteral("\nURLID: https://example.com/page/%1").arg(i);
    }
    entries.push_back(DiaryEntry{.id = QString::number(i),
                                 .date = now.addingTimeInterval(-double(i % 730) * 86400),
                                 .text = text,
                                 .eventName = QStringLiteral("Entry %1").arg(i)});
  }
  return entries;
}

void BM_PastYearCategoryCounts(benchmark::State& state) {
  const std::vector<DiaryEntry> entries = generatedEntries(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(countCategories(entries, DateRange(DateRange::pastYear).range()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PastYearCategoryCounts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PastYearSubcategoryCounts(benchmark::State& state) {
  const std::vector<DiaryEntry> entries = generatedEntries(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(countSubcategories(entries, DateRange(DateRange::pastYear).range(), "Health"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PastYearSubcategoryCounts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_PastYearSubSubcategoryCounts(benchmark::State& state) {
  const std::vector<DiaryEntry> entries = generatedEntries(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(
        countSubSubcategories(entries, DateRange(DateRange::pastYear).range(), "Health", "Sports"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PastYearSubSubcategoryCounts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
