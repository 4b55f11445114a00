// The entry card's reading pass and top-row choice on texts of 1 KB and
// 20 KB, and the search results list with 10,000 results in the headless
// host: its first layout and a redraw after the query changed.
#include "lists/CardText.h"
#include "lists/HighlightedTextView.h"
#include "lists/SearchResultsSidebarView.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "ui/TestHost.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The user's lines with hashtags, then a topic block, a project block, a
// photo and a web page, as the system writes them.
QString entryText(qsizetype size) {
  const QString line =
      QStringLiteral("Walked along the river after work, thinking about the #garden and #trip plans.\n");
  QString text;
  while (text.size() < size - 300) text += line;
  text += QStringLiteral(
      "\nOrvel Reference Topic Tags:   \n >>>> #Productivity\n > #Goals\n >> #Career Goals\n >>> #Job "
      "Promotion\n"
      "_____________________\nOrvel Reference Project\nOrvelProject: Garden\nOrvelProjectTag: Garden\n"
      "PhotoUID: IMG_1.jpg|2026-01-01T09:00:00.000Z\nURLID: https://example.org/page");
  return text;
}

// The card logs each line as it reads; a benchmark measures the reading,
// so the lines are collected rather than written out.
void BM_CardReadingPass(benchmark::State& state) {
  const QString text = entryText(state.range(0));
  foundation::LogCapture quiet;
  for (auto _ : state) {
    const CardReading reading = readCardText(text);
    benchmark::DoNotOptimize(
        topRowBlock(reading.topics, reading.projects.projectTags, text, EntryType::event));
    quiet.clear();
  }
  state.SetLabel(QString("%1 characters").arg(text.size()).toStdString());
}
BENCHMARK(BM_CardReadingPass)->Arg(1024)->Arg(20 * 1024)->Unit(benchmark::kMicrosecond);

struct Results : ui::ObservableObject {
  ui::Published<std::vector<DiaryEntry>> entries;
  ui::Published<QString> query{QString("garden")};
  ui::Published<std::optional<DiaryEntry>> selected;
};

std::shared_ptr<Results> results(int count) {
  auto model = std::make_shared<Results>();
  std::vector<DiaryEntry> entries;
  const QString text = entryText(600);
  // Each entry's text its own, as in a journal: no two previews share a
  // line.
  for (int i = 0; i < count; ++i)
    entries.push_back(DiaryEntry{
        .id = QString::number(i),
        .date = foundation::Date::since1970(1.7e9 + i * 3600.0),
        .text = QString(text).replace(QStringLiteral("plans."), QStringLiteral("plans %1.").arg(i)),
        .eventName = "Entry " + QString::number(i),
        .associatedColor = QColor(0, 122, 255)});
  model->entries.set(std::move(entries));
  return model;
}

ui::Element sheet(const std::shared_ptr<Results>& model) {
  return SearchResultsSidebarView{.searchResults = ui::bind(model, &Results::entries),
                                  .searchText = ui::bind(model, &Results::query),
                                  .selectedEntry = ui::bind(model, &Results::selected),
                                  .onSelect = [](const DiaryEntry&) {}};
}

// Walks the nodes without the host's queries, which would build more rows.
size_t rowsBuilt(const ui::Node& node) {
  size_t count = node.primitive().type() == typeid(SearchResultCard) ? 1 : 0;
  for (const auto& child : node.children()) count += rowsBuilt(*child);
  return count;
}
size_t rowsBuilt(ui::TestHost& host) { return rowsBuilt(host.runtime().window().root()); }

void BM_ResultsSheetFirstLayout(benchmark::State& state) {
  foundation::ManualClock clock;
  const auto model = results(10000);
  size_t built = 0;
  for (auto _ : state) {
    auto host = std::make_unique<ui::TestHost>(sheet(model), ui::TestHost::Options{.size = {500, 900}});
    host->settle();
    state.PauseTiming();
    built = rowsBuilt(*host);
    host.reset();
    state.ResumeTiming();
  }
  state.counters["rows built"] = double(built);
}
BENCHMARK(BM_ResultsSheetFirstLayout)->Unit(benchmark::kMillisecond);

void BM_ResultsSheetRedraw(benchmark::State& state) {
  foundation::ManualClock clock;
  const auto model = results(10000);
  ui::TestHost host(sheet(model), ui::TestHost::Options{.size = {500, 900}});
  host.settle();
  bool flip = false;
  for (auto _ : state) {
    model->query.set((flip = !flip) ? QString("trip") : QString("garden"));
    host.settle();
  }
  state.counters["rows built"] = double(rowsBuilt(host));
}
BENCHMARK(BM_ResultsSheetRedraw)->Unit(benchmark::kMillisecond);

// Each redraw with a query not seen before, as when typing: no preview's
// runs are the same as in an earlier pass.
void BM_ResultsSheetRedrawNewQuery(benchmark::State& state) {
  foundation::ManualClock clock;
  const auto model = results(10000);
  ui::TestHost host(sheet(model), ui::TestHost::Options{.size = {500, 900}});
  host.settle();
  const QString line = QStringLiteral("Walked along the river after work, thinking about the");
  QStringList queries;
  for (qsizetype start = 0; start < line.size(); ++start)
    for (qsizetype length = 2; start + length <= line.size(); ++length) queries << line.mid(start, length);
  // Repetitions go on where the last one stopped.
  static qsizetype next = 0;
  for (auto _ : state) {
    model->query.set(queries[next]);
    next = (next + 1) % queries.size();
    host.settle();
  }
  state.counters["rows built"] = double(rowsBuilt(host));
  state.SetLabel(QString("%1 queries").arg(queries.size()).toStdString());
}
BENCHMARK(BM_ResultsSheetRedrawNewQuery)->Unit(benchmark::kMillisecond);

} // namespace
