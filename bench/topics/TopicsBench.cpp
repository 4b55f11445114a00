// The tag icon lookups that every topic and project chip of a list makes.
#include "topics/TagIcons.h"

#include <benchmark/benchmark.h>

namespace {

struct Lookup {
  const char* name;
  const char* tagType;
};

// One chip of each level, a name that stands deep in the catalogue and one
// that is not there at all (the slowest: every table is searched).
constexpr Lookup chips[] = {
    {"Productivity", "topLevelTag"},
    {"Goals", "category"},
    {"Sleep", "subcategory"},
    {"Sleep Routine", "subsubcategory"},
    {"No Such Topic", "subsubcategory"},
};

void BM_TopicChipLookups(benchmark::State& state) {
  for (auto _ : state)
    for (const Lookup& chip : chips)
      benchmark::DoNotOptimize(getIconAndName(QString::fromUtf8(chip.name), QString::fromUtf8(chip.tagType)));
  state.SetItemsProcessed(state.iterations() * std::size(chips));
}
BENCHMARK(BM_TopicChipLookups);

void BM_ProjectChipLookups(benchmark::State& state) {
  const QString project = QStringLiteral("Work");
  const QString subproject = QStringLiteral("IT");
  const QString missing = QStringLiteral("No Such Project");
  for (auto _ : state) {
    benchmark::DoNotOptimize(getProjectIconAndName(project, QStringLiteral("project")));
    benchmark::DoNotOptimize(getProjectIconAndName(subproject, QStringLiteral("subproject")));
    benchmark::DoNotOptimize(getProjectIconAndName(missing, QStringLiteral("subsubproject")));
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_ProjectChipLookups);

} // namespace
