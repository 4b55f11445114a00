// The statistics counts for "Past Year": the category count runs at each
// change of period or store, the two lower counts at every drawing.
#include "topics/TopicCounts.h"

#include "store/DateRange.h"

#include "GeneratedEntries.h"

#include <benchmark/benchmark.h>

namespace {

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
