// A scrolling list of 2,000 cards of about 30 nodes each: the first mount and
// layout, a pass after one card's model changed, and the memory per node.
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <numeric>
#include <vector>

using namespace ui;

namespace {

constexpr int cardCount = 2000;

struct CardModel : ObservableObject {
  Published<int> likes{0};
};

struct Card {
  int index;
  ObservedObject<CardModel> model;
  State<bool> expanded{false};
  Element body() const {
    auto expanded = this->expanded;
    return VStack(HorizontalAlignment::leading, 6,
                  {HStack({SymbolImage("calendar").foregroundColor(Color::blue),
                           Text("Entry " + QString::number(index)).font(Font::headline), Spacer(),
                           Button([expanded] { expanded.set(!*expanded); }, SymbolImage("chevron.down"))}),
                   Text("Notes of the entry, long enough to wrap onto a second line in a card of this width.")
                       .font(Font::subheadline)
                       .lineLimit(*expanded ? std::nullopt : std::optional<int>(2)),
                   HStack({Text("Monday 14:30").font(Font::caption).foregroundColor(Color::secondary),
                           Spacer(), Text(QString::number(*model->likes)).font(Font::caption)})})
        .padding(10)
        .background(Color::white)
        .cornerRadius(12)
        .padding(horizontalEdges, 8);
  }
};

struct List {
  std::vector<std::shared_ptr<CardModel>> models;
  Element body() const {
    std::vector<int> indices(models.size());
    std::iota(indices.begin(), indices.end(), 0);
    auto models = this->models;
    return ScrollView(LazyVStack(HorizontalAlignment::center, 8,
                                 {ForEach(
                                     indices, [](int i) { return i; },
                                     [models](int i) {
                                       return Card{i, models[size_t(i)]};
                                     })}));
  }
};

std::vector<std::shared_ptr<CardModel>> makeModels() {
  std::vector<std::shared_ptr<CardModel>> models;
  for (int i = 0; i < cardCount; ++i) models.push_back(std::make_shared<CardModel>());
  return models;
}

size_t countNodes(const Node& node) {
  size_t count = 1;
  for (auto& child : node.children()) count += countNodes(*child);
  return count;
}

void BM_FirstMountAndLayout(benchmark::State& state) {
  foundation::ManualClock clock;
  auto models = makeModels();
  size_t nodes = 0;
  for (auto _ : state) {
    auto host = std::make_unique<TestHost>(List{models}, TestHost::Options{.size = {400, 800}});
    state.PauseTiming();
    nodes = countNodes(host->runtime().window().root());
    host.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = double(nodes);
}

void BM_OneCardChange(benchmark::State& state) {
  foundation::ManualClock clock;
  auto models = makeModels();
  size_t before = mallinfo2().uordblks;
  TestHost host(List{models}, {.size = {400, 800}});
  size_t nodes = countNodes(host.runtime().window().root());
  size_t after = mallinfo2().uordblks;
  int value = 0;
  for (auto _ : state) {
    models[3]->likes = ++value; // a card on screen: cards far down are not built
    host.settle();
  }
  state.counters["nodes"] = double(nodes);
  state.counters["bytes_per_node"] = double(after - before) / double(nodes);
}

} // namespace

// One iteration: the first mount meets cold text measurement caches.
BENCHMARK(BM_FirstMountAndLayout)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneCardChange)->Unit(benchmark::kMicrosecond);
