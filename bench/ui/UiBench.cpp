// Three strips of 10,000 cards of about 60 nodes each, every strip a lazy
// stack in a scroll view on a page of a paged tab view: the first mount and
// layout, a pass after one shown card's model changed, a pass in which the
// screen's body runs again and gives the same cards, scrolling by one screen,
// and the memory per built node.
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

using namespace ui;

namespace {

constexpr int stripCount = 3;
constexpr int cardsPerStrip = 10000;
constexpr QSizeF windowSize{400, 800};

struct CardModel : ObservableObject {
  Published<int> likes{0};
};

struct Card {
  int index;
  std::shared_ptr<CardModel> model;
  State<bool> expanded{false};
  // A card given the same entry again is not evaluated again.
  bool operator==(const Card& other) const { return index == other.index && model == other.model; }
  Element body() const {
    auto expanded = this->expanded;
    auto chip = [](const QString& tag) {
      return Text("#" + tag).font(Font::caption).padding(4).background(Color::blue.opacity(0.1)).cornerRadius(6);
    };
    return VStack(HorizontalAlignment::leading, 6,
                  {HStack({SymbolImage("calendar").foregroundColor(Color::blue),
                           Text("Entry " + QString::number(index)).font(Font::headline), Spacer(),
                           Text("14:30").font(Font::caption).foregroundColor(Color::secondary),
                           Button([expanded] { expanded.set(!*expanded); }, SymbolImage("chevron.down"))}),
                   Text("Notes of the entry, long enough to wrap onto a second line in a card of this width.")
                       .font(Font::subheadline)
                       .lineLimit(*expanded ? std::nullopt : std::optional<int>(2)),
                   HStack({chip("walk"), chip("family"), chip("garden"), Spacer()}),
                   Divider(),
                   HStack({SymbolImage("mappin").foregroundColor(Color::secondary),
                           Text("Garden, Home").font(Font::caption), Spacer(),
                           RoundedRectangle(4).fill(Color::gray).frame(FixedFrame{24, 24})}),
                   HStack({SymbolImage("heart").foregroundColor(Color::red),
                           Text(QString::number(*model->likes)).font(Font::caption), Spacer(),
                           Text("Monday").font(Font::caption).foregroundColor(Color::secondary)}),
                   If(*expanded, Text("More of the entry").font(Font::body))})
        .padding(10)
        .background(Color::white)
        .cornerRadius(12)
        .padding(horizontalEdges, 8);
  }
};

struct Strips {
  std::shared_ptr<std::vector<std::shared_ptr<CardModel>>> models; // stripCount * cardsPerStrip
  std::shared_ptr<int> made;
  State<int> page{0};
  Element body() const {
    std::vector<Element> pages;
    for (int strip = 0; strip < stripCount; ++strip)
      pages.push_back(
          ScrollView(LazyVStack(HorizontalAlignment::center, 8,
                                {ForEach(
                                    cardsPerStrip, [](int i) { return i; },
                                    [models = models, made = made, strip](int i) {
                                      ++*made;
                                      return Card{i, (*models)[size_t(strip * cardsPerStrip + i)]};
                                    })}))
              .id(strip));
    return TabView(page.binding(), std::move(pages));
  }
};

struct Fixture {
  Fixture() {
    for (int i = 0; i < stripCount * cardsPerStrip; ++i) models->push_back(std::make_shared<CardModel>());
  }
  Strips strips() const { return Strips{models, made}; }
  std::shared_ptr<std::vector<std::shared_ptr<CardModel>>> models =
      std::make_shared<std::vector<std::shared_ptr<CardModel>>>();
  std::shared_ptr<int> made = std::make_shared<int>(0);
};

size_t countNodes(const Node& node) {
  size_t count = 1;
  for (auto& child : node.children()) count += countNodes(*child);
  return count;
}

void BM_FirstMountAndLayout(benchmark::State& state) {
  foundation::ManualClock clock;
  Fixture fixture;
  size_t nodes = 0;
  for (auto _ : state) {
    *fixture.made = 0;
    auto host = std::make_unique<TestHost>(fixture.strips(), TestHost::Options{.size = windowSize});
    state.PauseTiming();
    nodes = countNodes(host->runtime().window().root());
    host.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = double(nodes);
  state.counters["cards_made"] = double(*fixture.made);
}

void BM_OneShownCardChanged(benchmark::State& state) {
  foundation::ManualClock clock;
  Fixture fixture;
  size_t before = mallinfo2().uordblks;
  TestHost host(fixture.strips(), {.size = windowSize});
  size_t nodes = countNodes(host.runtime().window().root());
  size_t after = mallinfo2().uordblks;
  int value = 0;
  for (auto _ : state) {
    (*fixture.models)[3]->likes = ++value; // a card in sight on the shown page
    host.settle();
  }
  state.counters["nodes"] = double(nodes);
  state.counters["bytes_per_node"] = double(after - before) / double(nodes);
}

void BM_BodyAgainNothingChanged(benchmark::State& state) {
  foundation::ManualClock clock;
  Fixture fixture;
  TestHost host(fixture.strips(), {.size = windowSize});
  Node& screen = host.runtime().window().root();
  for (auto _ : state) {
    screen.invalidate();
    host.settle();
  }
}

void BM_ScrollOneScreen(benchmark::State& state) {
  foundation::ManualClock clock;
  Fixture fixture;
  TestHost host(fixture.strips(), {.size = windowSize});
  const Node* scrollView = host.identity("0");
  *fixture.made = 0;
  int64_t screens = 0;
  for (auto _ : state) {
    host.scroll(scrollView, windowSize.height());
    ++screens;
  }
  state.counters["cards_made_per_screen"] = double(*fixture.made) / double(screens);
}

} // namespace

// One iteration: the first mount meets cold text measurement caches.
BENCHMARK(BM_FirstMountAndLayout)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstMountAndLayout)->Name("BM_FirstMountAndLayout/warm")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneShownCardChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BodyAgainNothingChanged)->Unit(benchmark::kMicrosecond);
// Scrolling stops at the end: 10,000 cards of about 150 points make ~1,900 screens.
BENCHMARK(BM_ScrollOneScreen)->Unit(benchmark::kMicrosecond)->Iterations(500);
