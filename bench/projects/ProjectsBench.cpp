// The Projects tab's menu and one project's row over 10,000 and 100,000
// generated entries of 200 projects, as each redraw derives them: first
// (every entry's project lines read) and repeated (the store hands on a new
// list of the same entries, whose texts are read again only when they
// changed).
#include "projects/ProjectIndex.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int projects = 200;

// One in ten entries is a project's own entry, the others its sub-projects'.
std::shared_ptr<const Entries> journal(int count) {
  auto entries = std::make_shared<Entries>();
  entries->reserve(size_t(count));
  for (int i = 0; i < count; ++i) {
    const QString project = QStringLiteral("Project %1").arg(i % projects);
    QString text = QStringLiteral("Entry %1: notes of the morning, a walk by the river and plans for the week.\n"
                                  "\nOrvel Reference Project\nOrvelProject: %2\nOrvelProjectTag: Home")
                       .arg(i)
                       .arg(project);
    if (i % 10 != 0) text += QStringLiteral("\nOrvelSubproject: Stage %1\nOrvelSubprojectTag: Gardening").arg(i % 7);
    entries->push_back(DiaryEntry{.id = QString::number(i),
                                  .date = foundation::Date::sinceReferenceDate(788918400 + i * 60.0),
                                  .text = text,
                                  .eventName = "Entry"});
  }
  return entries;
}

// A new list holding the same entries, as after a fetch.
std::shared_ptr<const Entries> republished(const std::shared_ptr<const Entries>& entries) {
  return std::make_shared<const Entries>(*entries);
}

void BM_MenuFirst(benchmark::State& state) {
  const auto entries = journal(int(state.range(0)));
  for (auto _ : state) {
    ProjectIndex index;
    benchmark::DoNotOptimize(index.menu(entries, false).size());
  }
}

void BM_MenuRepeated(benchmark::State& state) {
  auto entries = journal(int(state.range(0)));
  ProjectIndex index;
  index.menu(entries, false);
  for (auto _ : state) {
    state.PauseTiming();
    entries = republished(entries);
    state.ResumeTiming();
    benchmark::DoNotOptimize(index.menu(entries, false).size());
  }
}

void BM_RowFirst(benchmark::State& state) {
  const auto entries = journal(int(state.range(0)));
  for (auto _ : state) {
    ProjectIndex index;
    const ProjectRowEntries row =
        projectRowEntries(*entries, index.read(entries), "Project 7", ArchiveState::active, {});
    benchmark::DoNotOptimize(row.closed.subprojectEntries.size());
  }
}

void BM_RowRepeated(benchmark::State& state) {
  auto entries = journal(int(state.range(0)));
  ProjectIndex index;
  index.read(entries);
  const OpenStates open{{"17", true}, {"27", true}};
  for (auto _ : state) {
    state.PauseTiming();
    entries = republished(entries);
    state.ResumeTiming();
    const ProjectRowEntries row = projectRowEntries(*entries, index.read(entries), "Project 7", ArchiveState::active, open);
    benchmark::DoNotOptimize(row.open.subprojectEntries.size());
  }
}

BENCHMARK(BM_MenuFirst)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MenuRepeated)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowFirst)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowRepeated)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
