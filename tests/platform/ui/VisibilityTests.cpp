// What a user can see: lazy rows are built and appear only where every
// enclosing clip, scroll view and tab page lets them be seen; test host
// queries find only what is shown. Rows made on demand (ForEach over a count).
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"

#include <gmock/gmock.h>

#include <numeric>

using namespace ui;

namespace {

struct VisibilityTest : testing::Test {
  foundation::ManualClock clock;
  // Shared pointers, so that the closures built by the const strip() can append to the same
  // vectors the tests read.
  std::shared_ptr<std::vector<QString>> made = std::make_shared<std::vector<QString>>();
  std::shared_ptr<std::vector<QString>> appeared = std::make_shared<std::vector<QString>>();

  // A lazy strip of 1,000 rows 50 high, named `name`, made on demand.
  Element strip(const QString& name) const {
    // The first function gives the key, without a space ("a700"), the second the row with its
    // text, with one ("a 700"). Scrolling goes by the key, text queries and the two logs by the
    // text.
    return ScrollView(LazyVStack(HorizontalAlignment::center, 0,
                                 {ForEach(
                                     1000, [name](int i) { return name + QString::number(i); },
                                     [name, made = made, appeared = appeared](int i) {
                                       QString row = name + " " + QString::number(i);
                                       // Logged when the row is built, whereas `appeared` is
                                       // logged when it comes into sight, so a row built ahead of
                                       // the scroll shows up in the first list and not yet in the
                                       // second.
                                       made->push_back(row);
                                       return Text(row)
                                           .frame(FixedFrame{.height = 50})
                                           .onAppear([appeared, row] { appeared->push_back(row); });
                                     })}))
        .id(name);
  }
  // Callers pass the prefix with its trailing space, "b ", to match a strip's row texts.
  static int countOf(const std::vector<QString>& rows, const QString& prefix) {
    return int(std::count_if(rows.begin(), rows.end(), [&](const QString& row) { return row.startsWith(prefix); }));
  }
};

struct PlacementCase {
  const char* name;
  std::function<Element(Element strip)> place; // the "b" strip, in a 300 x 200 window
};
class RowPlacementTest : public VisibilityTest, public testing::WithParamInterface<PlacementCase> {};

TEST_P(RowPlacementTest, RowsThatCannotBeSeenAreNotMadeAndDoNotAppear) {
  // Mounting alone must build nothing of the strip. The checks on the logs have to come before the
  // tree() query, which makes rows itself.
  TestHost host(GetParam().place(strip("b")), {.size = {300, 200}});
  EXPECT_EQ(countOf(*made, "b "), 0) << testing::PrintToString(*made);
  EXPECT_EQ(countOf(*appeared, "b "), 0);
  EXPECT_EQ(host.text("b 0"), nullptr);
  EXPECT_NE(host.tree().text("b 0"), nullptr) << "the whole tree makes them";
  EXPECT_EQ(countOf(*appeared, "b "), 0) << "made by a query, still not seen";
}

INSTANTIATE_TEST_SUITE_P(
    Places, RowPlacementTest,
    testing::Values(
        // below the fold of an outer scroll view: more than half a window down
        PlacementCase{"belowTheFold",
                      [](Element b) {
                        // The window sees 0 to 200 and rows are built up to 100 further, to 300.
                        // The strip starts no higher than 400, so none of its rows qualify,
                        // although it has a height of 200 for itself.
                        return ScrollView(VStack({Element(Color::gray).frame(FixedFrame{.height = 400}),
                                                  b.frame(FixedFrame{.height = 200})}));
                      }},
        // on the second page of a paged tab view showing its first
        PlacementCase{"onAPageNotShown",
                      [](Element b) { return TabView(Binding<int>::constant(0), {Text("first page"), b}); }},
        // inside a frame that clips it to nothing
        PlacementCase{"clippedAway",
                      [](Element b) { return b.frame(FixedFrame{.height = 0}).clipped().frame(FixedFrame{.height = 200}); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VisibilityTest, ThreeStripsOnPagesBuildOnlyTheShownPagesRowsInSight) {
  auto page = std::make_shared<int>(0);
  // Reads and writes a plain int that no view observes, so setting it does not by itself cause an
  // evaluation.
  Binding<int> selection([page] { return *page; }, [page](const int& p) { *page = p; });
  TestHost host(TabView(selection, {strip("a"), strip("b"), strip("c")}), {.size = {300, 200}});
  // 200 points of sight and 100 below: rows 0 to 5 of "a"
  EXPECT_EQ(countOf(*made, "a "), 6);
  // Of the six rows built, the four at 0 to 200 are in sight; rows 4 and 5, at 200 to 300, are
  // built ahead and have not appeared.
  EXPECT_EQ(countOf(*appeared, "a "), 4);
  EXPECT_EQ(countOf(*made, "b ") + countOf(*made, "c "), 0);
  selection.set(1);
  // Needed because of the plain int behind the selection: the root is marked by hand so that
  // settle() evaluates the tab view with page 1.
  host.runtime().window().root().invalidate();
  host.settle();
  EXPECT_EQ(countOf(*made, "b "), 6);
  EXPECT_EQ(countOf(*appeared, "b "), 4);
  EXPECT_NE(host.text("b 0"), nullptr);
  EXPECT_EQ(host.text("a 0"), nullptr) << "its page is not shown";
}

TEST_F(VisibilityTest, ScrollingByOneScreenMakesOnlyTheRowsThatEnter) {
  TestHost host(strip("a"), {.size = {300, 200}});
  // Clears the build log alone. `appeared` keeps its first four rows, which is why the list
  // expected below starts at "a 0".
  made->clear();
  host.scroll(host.identity("a"), 200);
  // sight 200..400 and 100 on either side: rows 6 to 9 enter that range
  EXPECT_THAT(*made, testing::ElementsAre("a 6", "a 7", "a 8", "a 9"));
  // Sight is now 200 to 400, rows 4 to 7. Rows 4 and 5 were built earlier and appear now without
  // being made again; rows 8 and 9 are built but still below.
  EXPECT_THAT(*appeared, testing::ElementsAre("a 0", "a 1", "a 2", "a 3", "a 4", "a 5", "a 6", "a 7"));
}

// One way of hiding a view: `hide` wraps the button, and the host's queries must then miss it.
struct HiddenCase {
  const char* name;
  std::function<Element(Element)> hide;
};
class HiddenViewTest : public VisibilityTest, public testing::WithParamInterface<HiddenCase> {};

TEST_P(HiddenViewTest, TheHostDoesNotFindAViewAUserCannotSee) {
  // The visible text beside the button is the control: it shows that the host finds what is in
  // sight, so the misses below are due to the hiding.
  TestHost host(VStack({Text("shown"), GetParam().hide(Button("hidden", [] {}))}), {.size = {300, 200}});
  EXPECT_NE(host.text("shown"), nullptr);
  EXPECT_EQ(host.text("hidden"), nullptr);
  EXPECT_EQ(host.textContaining("hid"), nullptr);
  EXPECT_EQ(host.role("button"), nullptr);
  EXPECT_FALSE(host.texts().contains("hidden"));
  EXPECT_FALSE(host.tap("hidden"));
  // The button does exist in the whole tree, so the queries above left it out for being hidden and
  // not for being absent.
  EXPECT_NE(host.tree().text("hidden"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HiddenViewTest,
    testing::Values(HiddenCase{"transparent", [](Element e) { return e.opacity(0); }},
                    HiddenCase{"ofNoSize", [](Element e) { return e.frame(FixedFrame{0, 0}); }},
                    HiddenCase{"clippedAway",
                               [](Element e) { return e.offset(0, 500).frame(FixedFrame{100, 20}).clipped(); }},
                    HiddenCase{"scrolledOutOfSight",
                               [](Element e) {
                                 // The button lies below a block 400 high while the scroll view
                                 // shows 100, and nothing scrolls it.
                                 return ScrollView(VStack({Element(Color::gray).frame(FixedFrame{.height = 400}), e}))
                                     .frame(FixedFrame{.height = 100});
                               }},
                    HiddenCase{"onAPageNotShown",
                               [](Element e) {
                                 // A constant binding ignores writes, so the selection stays on
                                 // page 0 and the button on page 1 remains out of sight.
                                 return TabView(Binding<int>::constant(0), {Text("page"), e})
                                     .frame(FixedFrame{.height = 100});
                               }},
                    HiddenCase{"outsideTheWindow", [](Element e) { return e.offset(1000, 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows made on demand keep their state by key when rows come ahead of them.
struct KeyedRow {
  QString name;
  State<int> taps{0};
  Element body() const {
    // Copies the state handle, so the action captures that and not the whole row. Reading *taps
    // inside the action takes the value at the time of the tap, not the one drawn in the label.
    auto taps = this->taps;
    return Button(name + " " + QString::number(*taps), [taps] { taps.set(*taps + 1); })
        .frame(FixedFrame{.height = 50});
  }
};
struct Names : ObservableObject {
  Published<std::vector<QString>> names{std::vector<QString>{"m", "n", "o"}};
};
struct NamedRows {
  std::shared_ptr<Names> model;
  std::shared_ptr<int> made;
  Element body() const {
    // One copy of the list serves both closures, so the row count, keys and contents agree even
    // for rows made after the model has changed.
    auto names = *model->names;
    return ScrollView(LazyVStack(HorizontalAlignment::center, 0,
                                 {ForEach(
                                     names.size(), [names](int i) { return names[size_t(i)]; },
                                     [names, made = made](int i) {
                                       ++*made;
                                       // A new row value with taps at 0 is returned for each call.
                                       // An earlier count can come back only through the node
                                       // matched by the key, which is the name.
                                       return KeyedRow{names[size_t(i)]};
                                     })}));
  }
};

TEST_F(VisibilityTest, ARowMadeOnDemandKeepsItsStateByKeyWhenARowComesAhead) {
  auto model = std::make_shared<Names>();
  auto count = std::make_shared<int>(0);
  TestHost host(NamedRows{model, count}, {.size = {300, 400}});
  host.tap("n 0");
  // Puts "l" first, so "n" moves from index 1 to index 2. State kept by position would give the
  // tap to "m", now at index 1.
  model->names = std::vector<QString>{"l", "m", "n", "o"};
  host.settle();
  EXPECT_NE(host.text("n 1"), nullptr) << host.texts().join("|").toStdString();
  EXPECT_NE(host.text("l 0"), nullptr);
  // The kept row must also move: being matched by key may not leave it in its old place above the
  // new one.
  EXPECT_LT(host.text("l 0")->frame().top(), host.text("n 1")->frame().top());
  model->names = std::vector<QString>{"l", "o"};
  host.settle();
  // Asks the whole tree, so a row merely hidden or out of sight would still be found and fail
  // this.
  EXPECT_EQ(host.tree().textContaining("n "), nullptr) << "a row whose key went is gone";
}

TEST_F(VisibilityTest, OutsideALazyStackEveryRowIsMade) {
  TestHost host(VStack({ForEach(
                    3, [](int i) { return i; }, [](int i) { return Text("row " + QString::number(i)); })}),
                {.size = {300, 200}});
  // All three fit in the window, so this also checks that rows come in index order.
  EXPECT_THAT(host.texts(), testing::ElementsAre("row 0", "row 1", "row 2"));
}

TEST_F(VisibilityTest, ScrollToMakesARowNotMadeYetAndShowsIt) {
  // Filled when the reader's content is evaluated, which happens during mounting; it is empty
  // until then, hence the optional.
  auto proxy = std::make_shared<std::optional<ScrollViewProxy>>();
  TestHost host(ScrollViewReader([this, proxy](ScrollViewProxy reader) {
                  *proxy = reader;
                  return strip("a");
                }),
                {.size = {300, 200}});
  (*proxy)->scrollTo("a700");
  host.settle();
  // Row 700 starts at 700 x 50 = 35,000, far beyond the rows built at first, so its position has
  // to be found without building it beforehand.
  ASSERT_NE(host.text("a 700"), nullptr);
  // The row's top meets the strip's own top: without an anchor, the row lands at the upper edge of
  // the view.
  EXPECT_DOUBLE_EQ(host.identity("a700")->frame().top(), host.identity("a")->frame().top());
  EXPECT_THAT(*appeared, testing::Contains("a 700"));
}

} // namespace
