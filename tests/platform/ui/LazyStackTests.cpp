// Lazy stacks and grids build only the rows in or near sight; the rest wait,
// with an assumed size, until scrolling, scrollTo or a test host query
// reaches them.
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"

#include <QLineEdit>
#include <gmock/gmock.h>

#include <numeric>

using namespace ui;

namespace {

// A row that counts its taps: its state shows whether its node survived.
struct CountingRow {
  int index;
  std::shared_ptr<std::vector<int>> appeared;
  State<int> taps{0};
  Element body() const {
    auto taps = this->taps;
    return Button("row " + QString::number(index) + " tapped " + QString::number(*taps),
                  [taps] { taps.set(*taps + 1); })
        .frame(FixedFrame{.height = 40.0 + 20 * (index % 3)}) // 40, 60, 80: unlike the assumed 44
        .onAppear([appeared = appeared, i = index] { appeared->push_back(i); });
  }
};

struct LazyStackTest : testing::Test {
  foundation::ManualClock clock;
  std::shared_ptr<std::vector<int>> appeared = std::make_shared<std::vector<int>>();
  std::shared_ptr<std::optional<ScrollViewProxy>> proxy = std::make_shared<std::optional<ScrollViewProxy>>();
  static constexpr int rowCount = 1000;

  Element list() const {
    std::vector<int> rows(rowCount);
    std::iota(rows.begin(), rows.end(), 0);
    return ScrollViewReader([proxy = proxy, appeared = appeared, rows](ScrollViewProxy reader) {
      *proxy = reader;
      return ScrollView(LazyVStack(HorizontalAlignment::center, 0,
                                   {ForEach(
                                       rows, [](int i) { return i; },
                                       [appeared](int i) {
                                         return CountingRow{i, appeared};
                                       })}))
          .id("scroll");
    });
  }
  // The same rows as cells of a three-column grid: every row of cells is 80
  // points high (its cells are 40, 60 and 80).
  Element grid() const {
    std::vector<int> cells(rowCount);
    std::iota(cells.begin(), cells.end(), 0);
    return ScrollViewReader([proxy = proxy, appeared = appeared, cells](ScrollViewProxy reader) {
      *proxy = reader;
      return ScrollView(LazyVGrid({GridItem::flexible(), GridItem::flexible(), GridItem::flexible()}, 0,
                                  {ForEach(
                                      cells, [](int i) { return i; },
                                      [appeared](int i) {
                                        return CountingRow{i, appeared};
                                      })}))
          .id("scroll");
    });
  }

  // Walks the tree itself: test host queries build rows held back.
  static void collectTexts(const Node& node, QStringList& texts) {
    if (node.primitive().role() == QLatin1String("text")) texts << node.primitive().label();
    for (auto& child : node.children()) collectTexts(*child, texts);
  }
  static QStringList builtTexts(TestHost& host) {
    QStringList texts;
    collectTexts(host.runtime().window().root(), texts);
    return texts;
  }
  static bool isBuilt(TestHost& host, int row) {
    return builtTexts(host).contains("row " + QString::number(row) + " tapped 0");
  }
  static const Node* scrollView(TestHost& host) {
    const Node* found = nullptr;
    std::function<void(const Node&)> visit = [&](const Node& node) {
      if (node.key() == "scroll") found = &node;
      for (auto& child : node.children()) visit(*child);
    };
    visit(host.runtime().window().root());
    return found;
  }
};

TEST_F(LazyStackTest, RowsBeyondTheViewportAreBuiltOnlyWhenScrolledNear) {
  TestHost host(list(), {.size = {300, 200}});
  // 200 points of sight and 100 below it: about six rows of 40 to 80
  EXPECT_LT(builtTexts(host).size(), 12);
  EXPECT_TRUE(isBuilt(host, 0));
  EXPECT_FALSE(isBuilt(host, 100));
  host.scroll(scrollView(host), 6000);
  EXPECT_TRUE(isBuilt(host, 100)); // rows average 60 points: row 100 starts at 6000
  EXPECT_FALSE(isBuilt(host, 300));
  EXPECT_LT(builtTexts(host).size(), 24);
}

TEST_F(LazyStackTest, ARowAppearsWhenItFirstEntersTheViewportNotWhenBuiltNearIt) {
  TestHost host(list(), {.size = {300, 200}});
  // rows 0 to 3 fill 0..220 of a 200-point viewport; row 4 is built, not seen
  EXPECT_THAT(*appeared, testing::ElementsAre(0, 1, 2, 3));
  EXPECT_TRUE(isBuilt(host, 4));
  host.scroll(scrollView(host), 30);
  EXPECT_THAT(*appeared, testing::ElementsAre(0, 1, 2, 3, 4));
  host.scroll(scrollView(host), -30);
  EXPECT_THAT(*appeared, testing::ElementsAre(0, 1, 2, 3, 4)) << "row 4 left, nothing came";
  host.scroll(scrollView(host), 30);
  EXPECT_THAT(*appeared, testing::ElementsAre(0, 1, 2, 3, 4, 4)) << "it appears again when it comes back";
}

TEST_F(LazyStackTest, ABuiltRowKeepsItsStateWhenScrolledOutAndBack) {
  TestHost host(list(), {.size = {300, 200}});
  host.tap("row 1 tapped 0");
  host.scroll(scrollView(host), 20000);
  EXPECT_EQ(host.text("row 1 tapped 1"), nullptr) << "scrolled out of sight";
  EXPECT_FALSE(host.isHitTestable(host.tree().text("row 1 tapped 1")));
  host.scroll(scrollView(host), -20000);
  EXPECT_TRUE(builtTexts(host).contains("row 1 tapped 1"));
  EXPECT_TRUE(host.isHitTestable(host.text("row 1 tapped 1")));
}

// A row's text field is a widget of its own, let go while the row is out of
// sight: back in sight, the field is there again with the row's text.
TEST_F(LazyStackTest, ARowsTextFieldIsShownAgainWithItsTextWhenScrolledOutAndBack) {
  auto titles = std::make_shared<std::vector<QString>>();
  for (int i = 0; i < 100; ++i) titles->push_back("Task " + QString::number(i));
  std::vector<int> rows(titles->size());
  std::iota(rows.begin(), rows.end(), 0);
  TestHost host(ScrollView(LazyVStack(HorizontalAlignment::center, 0,
                                      {ForEach(
                                          rows, [](int i) { return i; },
                                          [titles](int i) {
                                            return TextField("title " + QString::number(i),
                                                             Binding<QString>([titles, i] { return (*titles)[i]; },
                                                                              [titles, i](const QString& text) {
                                                                                (*titles)[i] = text;
                                                                              }))
                                                .frame(FixedFrame{.height = 60});
                                          })}))
                    .id("scroll"),
                {.size = {300, 200}});
  const auto fieldText = [&host]() -> std::optional<QString> {
    const Node* field = host.role("textField", "title 1");
    auto* line = field ? qobject_cast<QLineEdit*>(hostedWidget(*field)) : nullptr;
    return line ? std::optional(line->text()) : std::nullopt;
  };
  ASSERT_EQ(fieldText(), "Task 1");
  host.scroll(scrollView(host), 3000);
  EXPECT_EQ(host.role("textField", "title 1"), nullptr) << "scrolled out of sight";
  host.scroll(scrollView(host), -3000);
  EXPECT_EQ(fieldText(), "Task 1");
}

// Rows of a stack not built yet have no breadth to measure: the stack takes
// the offered one, so that a clip around it (a card list's rounded corners)
// does not hide it before its first rows are built.
struct ClippedStackCase {
  const char* name;
  Axis axis;
};
void PrintTo(const ClippedStackCase& c, std::ostream* os) { *os << c.name; }
class ClippedLazyStack : public LazyStackTest, public testing::WithParamInterface<ClippedStackCase> {};

TEST_P(ClippedLazyStack, BuildsAndShowsTheRowsInSight) {
  const Axis axis = GetParam().axis;
  auto row = [](int i) { return Text("cell " + QString::number(i)).frame(FixedFrame{.width = 60, .height = 40}); };
  auto key = [](int i) { return i; };
  const Element rows = ForEach(1000, key, row);
  const Element stack = axis == Axis::vertical ? LazyVStack(HorizontalAlignment::leading, 0, {rows})
                                               : LazyHStack(VerticalAlignment::center, 0, {rows});
  TestHost host(ScrollView(VStack({stack.padding(Edge::leading, -10)}).clipShape(Shape{ShapeKind::roundedRectangle, 15}),
                           axis),
                {.size = {300, 200}});
  EXPECT_NE(host.text("cell 0"), nullptr);
  EXPECT_NE(host.text("cell 2"), nullptr);
  EXPECT_LT(builtTexts(host).size(), 20);
}

INSTANTIATE_TEST_SUITE_P(LazyStack, ClippedLazyStack,
                         testing::Values(ClippedStackCase{"vertical", Axis::vertical},
                                         ClippedStackCase{"horizontal", Axis::horizontal}),
                         [](const auto& info) { return std::string(info.param.name); });

// A row a row source makes as it comes near (or for scrollTo, or for a tree
// query) shows what its content reads, and follows it when that changes,
// though the view around the list never reads it.
struct Marks : ObservableObject {
  Published<int> marked{-1};
};
struct MarkedRowsCase {
  const char* name;
  int row;
  std::function<void(TestHost&, const ScrollViewProxy&)> reach;
};
void PrintTo(const MarkedRowsCase& c, std::ostream* os) { *os << c.name; }
class MarkedRows : public LazyStackTest, public testing::WithParamInterface<MarkedRowsCase> {};

TEST_P(MarkedRows, ARowMadeLazilyFollowsWhatItsContentReads) {
  const MarkedRowsCase& c = GetParam();
  auto marks = std::make_shared<Marks>();
  auto row = [marks](int i) {
    const QString text = "row " + QString::number(i);
    return Text(*marks->marked == i ? text + " marked" : text).frame(FixedFrame{.height = 40});
  };
  const Element content = ScrollViewReader([proxy = proxy, row](ScrollViewProxy reader) {
    *proxy = reader;
    return ScrollView(LazyVStack(HorizontalAlignment::center, 0, {ForEach(1000, [](int i) { return i; }, row)}))
        .id("scroll");
  });
  TestHost host(content, {.size = {300, 200}});
  c.reach(host, **proxy);
  host.settle();
  const QString text = "row " + QString::number(c.row);
  ASSERT_TRUE(builtTexts(host).contains(text));
  marks->marked = c.row;
  host.settle();
  EXPECT_TRUE(builtTexts(host).contains(text + " marked"));
  EXPECT_FALSE(builtTexts(host).contains(text));
}

INSTANTIATE_TEST_SUITE_P(
    LazyStack, MarkedRows,
    testing::Values(MarkedRowsCase{"inSightAtFirst", 2, [](TestHost&, const ScrollViewProxy&) {}},
                    MarkedRowsCase{"scrolledNear", 500,
                                   [](TestHost& host, const ScrollViewProxy&) {
                                     host.scroll(LazyStackTest::scrollView(host), 20000);
                                   }},
                    MarkedRowsCase{"scrolledTo", 700,
                                   [](TestHost&, const ScrollViewProxy& proxy) {
                                     proxy.scrollTo("700", UnitPoint::top);
                                   }},
                    MarkedRowsCase{"foundByATreeQuery", 900,
                                   [](TestHost& host, const ScrollViewProxy&) {
                                     ASSERT_NE(host.tree().text("row 900"), nullptr);
                                   }}),
    [](const auto& info) { return std::string(info.param.name); });

struct ScrollToCase {
  int row;
  UnitPoint anchor;
};
class LazyScrollToTest : public LazyStackTest, public testing::WithParamInterface<ScrollToCase> {
protected:
  // scrollTo the parameter's unbuilt row of `content`: the rows up to it are
  // built, fewer than `builtBeyond` texts past its index, and it shows at the anchor.
  void checkScrollTo(Element content, int builtBeyond) {
    auto [row, anchor] = GetParam();
    TestHost host(std::move(content), {.size = {300, 200}});
    ASSERT_FALSE(isBuilt(host, row));
    (*proxy)->scrollTo(QString::number(row), anchor);
    host.settle();
    ASSERT_TRUE(isBuilt(host, row));
    EXPECT_LT(builtTexts(host).size(), row + builtBeyond) << "what comes after the target waits";
    EXPECT_THAT(*appeared, testing::Contains(row));
    const QRectF shown = host.identity(QString::number(row))->frame();
    const QRectF viewport = scrollView(host)->frame();
    const double expected = anchor == UnitPoint::top      ? viewport.top()
                            : anchor == UnitPoint::center ? viewport.center().y() - shown.height() / 2
                                                          : viewport.bottom() - shown.height();
    EXPECT_DOUBLE_EQ(shown.top(), expected);
  }
};

TEST_P(LazyScrollToTest, ScrollToBuildsTheRowsUpToAnUnbuiltRowAndShowsItAtTheAnchor) {
  checkScrollTo(list(), 12);
}

INSTANTIATE_TEST_SUITE_P(Rows, LazyScrollToTest,
                         testing::Values(ScrollToCase{500, UnitPoint::top},
                                         ScrollToCase{501, UnitPoint::center},
                                         ScrollToCase{502, UnitPoint::bottom},
                                         ScrollToCase{999, UnitPoint::bottom}),
                         [](const auto& info) { return "row" + std::to_string(info.param.row); });

TEST_F(LazyStackTest, ATreeQueryFindsARowFarDownAndTheTestScrollsToIt) {
  TestHost host(list(), {.size = {300, 200}});
  EXPECT_EQ(host.text("row 900 tapped 0"), nullptr) << "not in sight";
  Node* far = host.tree().text("row 900 tapped 0");
  ASSERT_NE(far, nullptr);
  EXPECT_FALSE(host.isHitTestable(far));
  EXPECT_THAT(*appeared, testing::Not(testing::Contains(900))) << "built by the query, not yet seen";
  // every row is built now: its frame is its real one
  host.scroll(scrollView(host), far->frame().top() - scrollView(host)->frame().top());
  EXPECT_DOUBLE_EQ(far->frame().top(), scrollView(host)->frame().top());
  EXPECT_TRUE(host.isHitTestable(far));
  EXPECT_THAT(*appeared, testing::Contains(900));
}

TEST_F(LazyStackTest, GridRowsBeyondTheViewportAreBuiltOnlyWhenScrolledNear) {
  TestHost host(grid(), {.size = {300, 200}});
  // 200 points of sight and 100 below it: rows 0 to 3 of three cells
  EXPECT_EQ(builtTexts(host).size(), 12);
  EXPECT_TRUE(isBuilt(host, 11));
  EXPECT_FALSE(isBuilt(host, 12));
  host.scroll(scrollView(host), 8000);
  EXPECT_TRUE(isBuilt(host, 300)); // row 100 starts at 8000
  EXPECT_FALSE(isBuilt(host, 900));
  EXPECT_EQ(builtTexts(host).size(), 30) << "the first four rows, and rows 98 to 103 near 8000..8200";
}

TEST_F(LazyStackTest, GridCellsAppearWhenTheyFirstEnterTheViewport) {
  TestHost host(grid(), {.size = {300, 200}});
  // rows 0 to 2 fill 0..240 of a 200-point viewport; row 3 is built, not seen
  EXPECT_THAT(*appeared, testing::UnorderedElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8));
  host.scroll(scrollView(host), 100); // the cells of row 3 reach 260 at most
  EXPECT_THAT(*appeared, testing::IsSupersetOf({9, 10, 11}));
  EXPECT_EQ(appeared->size(), 12u);
}

TEST_F(LazyStackTest, AGridCellKeepsItsStateWhenScrolledOutAndBack) {
  TestHost host(grid(), {.size = {300, 200}});
  host.tap("row 4 tapped 0");
  host.scroll(scrollView(host), 20000);
  host.scroll(scrollView(host), -20000);
  EXPECT_TRUE(builtTexts(host).contains("row 4 tapped 1"));
}

TEST_P(LazyScrollToTest, ScrollToInAGridBuildsTheCellsUpToAnUnbuiltCellAndShowsItAtTheAnchor) {
  checkScrollTo(grid(), 15); // whole rows of three cells are built
}

TEST_F(LazyStackTest, ATreeQueryFindsAGridCellFarDown) {
  TestHost host(grid(), {.size = {300, 200}});
  EXPECT_EQ(host.text("row 900 tapped 0"), nullptr) << "not in sight";
  Node* far = host.tree().text("row 900 tapped 0");
  ASSERT_NE(far, nullptr);
  EXPECT_FALSE(host.isHitTestable(far));
  host.scroll(scrollView(host), far->frame().top() - scrollView(host)->frame().top());
  EXPECT_DOUBLE_EQ(far->frame().top(), scrollView(host)->frame().top());
  EXPECT_TRUE(host.isHitTestable(far));
  EXPECT_THAT(*appeared, testing::Contains(900));
}

} // namespace
