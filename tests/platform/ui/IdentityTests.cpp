// Identity as structure (conditionals hold their slot, duplicate ids are
// reported), shared element trees (an unchanged subtree is not evaluated
// again), quiet updates (a write of an equal value dirties nothing) and part
// reads (a view that read parts of a value follows only those parts).
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"

#include <gtest/gtest-spi.h>
#include <gmock/gmock.h>

using namespace ui;

namespace {

// The clock is a fixture member and the hosts are locals of the test bodies, so it is built before
// them and destroyed after them. The parameterized fixtures below inherit it in the same way.
struct IdentityTest : testing::Test {
  foundation::ManualClock clock;
};

// A counter whose taps live in view state.
struct Tally {
  QString name;
  State<int> taps{0};
  Element body() const {
    // The tap action captures this copy of the handle, not `this`, so it does not depend on the
    // Tally value outliving body(). The tests rely on a write through the copy reaching the state
    // that the next body() reads.
    auto taps = this->taps;
    return Button(name + " " + QString::number(*taps), [taps] { taps.set(*taps + 1); });
  }
};

// Which of three stateful views show: a table of cases switches them.
struct Shown {
  bool first = false, second = false, third = true;
};
// Switchboard reads `shown` in its body, so a write to it, followed by settle(), brings the new
// set of views.
struct Board : ObservableObject {
  Published<Shown> shown;
};
struct Switchboard {
  std::shared_ptr<Board> board;
  Element body() const {
    // One copy is taken, so the three conditions are decided from the same value.
    Shown s = *board->shown;
    // All three Ifs stay in the list whatever the flags say. With {false, true, false} the second
    // Tally still sits at position 1, behind an empty slot, and cannot be mistaken for the first
    // one.
    return VStack({If(s.first, Tally{"first"}), If(s.second, Tally{"second"}), If(s.third, Tally{"third"})});
  }
};

// `before` is mounted, `tapped` names the view that gets two taps, then `after` is written.
// `expected` lists the whole text of the host in order, so a view that should have gone fails the
// case too.
struct SwitchCase {
  const char* name;
  Shown before;
  const char* tapped; // its count goes to 2
  Shown after;
  std::vector<QString> expected;
};
class ConditionalSlotTest : public IdentityTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(ConditionalSlotTest, EachViewKeepsItsOwnState) {
  const SwitchCase& c = GetParam();
  auto board = std::make_shared<Board>();
  board->shown = c.before;
  TestHost host(Switchboard{board});
  // The label carries the count, so the second tap has to look for "1". It finds it only if the
  // first tap was stored and drawn.
  host.tap(QString(c.tapped) + " 0");
  host.tap(QString(c.tapped) + " 1");
  // Stops the test unless the count reached 2. Without a count other than 0, a view that wrongly
  // inherited state could not be told from a new one.
  ASSERT_NE(host.text(QString(c.tapped) + " 2"), nullptr);
  board->shown = c.after;
  host.settle();
  QStringList texts = host.texts();
  EXPECT_THAT(std::vector<QString>(texts.begin(), texts.end()), testing::ElementsAreArray(c.expected));
}

// The last argument turns `name` into the test's name, so names must be unique and hold no spaces
// or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Switches, ConditionalSlotTest,
    testing::Values(
        // one If closes as its neighbour opens: the new view starts at 0
        SwitchCase{"neighbourOpensAsOneCloses", {true, false, false}, "first", {false, true, false}, {"second 0"}},
        SwitchCase{"neighbourClosesAsOneOpens", {false, true, false}, "second", {true, false, false}, {"first 0"}},
        // a view shown ahead of a stateful one leaves it its state
        SwitchCase{"rowInsertedAhead", {false, false, true}, "third", {true, false, true}, {"first 0", "third 2"}},
        SwitchCase{"rowRemovedAhead", {true, false, true}, "third", {false, false, true}, {"third 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdentityTest, AnIfHoldsItsSlotSoAnInsertedRowLeavesTheNextRowItsState) {
  struct Rows {
    State<bool> banner{false};
    Element body() const {
      auto banner = this->banner;
      // The If takes the first position with or without its banner, so the Tally is the second
      // child in both states of the toggle.
      return VStack({If(*banner, Text("banner")), Tally{"row"},
                     Button("toggle banner", [banner] { banner.set(!*banner); })});
    }
  };
  TestHost host(Rows{});
  // Moves the row off its initial 0 first: a row that lost its state would read "row 0" again and
  // fail the lookups of "row 1" below.
  host.tap("row 0");
  host.tap("toggle banner");
  EXPECT_NE(host.text("banner"), nullptr);
  EXPECT_NE(host.text("row 1"), nullptr) << host.texts().join("|").toStdString();
  // The second toggle checks the way back, where the banner ahead of the row goes away.
  host.tap("toggle banner");
  EXPECT_NE(host.text("row 1"), nullptr);
}

TEST_F(IdentityTest, TwoSiblingsWithOneExplicitIdAreReportedWithTheViewsType) {
  struct Twins {
    Element body() const { return VStack({Text("a").id("same"), Text("b").id("same"), Text("c").id("other")}); }
  };
  // Declared outside the macro below, because the host lives and dies inside that statement and
  // the lines are read afterwards.
  foundation::LogCapture log;
  // The host reports the clash as a test failure as well as a log line. The macro demands exactly
  // one non-fatal failure with this text, so the third child, with an id of its own, must add
  // none.
  EXPECT_NONFATAL_FAILURE(TestHost host(Twins{}), "share the id");
  ASSERT_EQ(log.lines().size(), 1);
  EXPECT_THAT(log.lines().front().toStdString(), testing::HasSubstr("Twins"));
  EXPECT_THAT(log.lines().front().toStdString(), testing::HasSubstr("Two sibling views share the id"));
}

TEST_F(IdentityTest, ForEachSuffixesRepeatedKeysAndReportsNothing) {
  std::vector<QString> items{"x", "x", "y"};
  foundation::LogCapture log;
  TestHost host(VStack({ForEach(
      items, [](const QString& s) { return s; }, [](const QString& s) { return Text(s); })}));
  // The second "x" is told apart as "x#1", so data with equal keys still gives distinct
  // identities. Ids set by hand, as in the test above, get no such suffix but a report.
  EXPECT_NE(host.identity("x#1"), nullptr);
  EXPECT_TRUE(log.lines().isEmpty());
}

// A lazy list of `count` rows keyed by their index, except row `repeatAt`,
// keyed `repeated`: as a number, as a text, or as a decimal number a little
// above it (whose text is the same).
struct RowKeys {
  int count = 1000;
  // -1 equals no row index, so by default the keys are all distinct. With repeatAt 900 and
  // repeated 5, row 900 takes the key that row 5 already has.
  int repeatAt = -1;
  int repeated = 0;
  enum class Kind { number, text, decimal } kind = Kind::number;
};
struct KeySource : ObservableObject {
  Published<RowKeys> keys;
};
struct LazyList {
  std::shared_ptr<KeySource> source;
  Element body() const {
    const RowKeys keys = *source->keys;
    // Generic because the three kinds of key return int, QString and double. Rows are 40 high, so
    // in the 600 high host of the test row 900 starts at 36000, far below what is in view.
    const auto keyed = [&](auto key) {
      return ScrollView(LazyVStack(HorizontalAlignment::center, 0, {ForEach(keys.count, key, [](int i) {
                                     return Text("row " + QString::number(i)).frame(FixedFrame{.height = 40});
                                   })}));
    };
    // Captures `keys` by value, since the list may ask for a key after body() has returned.
    const auto number = [keys](int i) { return i == keys.repeatAt ? keys.repeated : i; };
    switch (keys.kind) {
    case RowKeys::Kind::text:
      return keyed([number](int i) { return "key " + QString::number(number(i)); });
    case RowKeys::Kind::decimal:
      // Row 900 gets 5.000000001 and row 5 gets 5.0. They differ as doubles but both print as "5",
      // so comparing the numbers alone would not find this repeat.
      return keyed([keys, number](int i) { return number(i) + (i == keys.repeatAt ? 1e-9 : 0.0); });
    case RowKeys::Kind::number:
      break;
    }
    return keyed(number);
  }
};

struct RepeatedKeyCase {
  const char* name;
  RowKeys before, after;
  bool reported;
  // The report gives the length of the key's text in place of the text: 5 has one character, 700
  // has three, and "key 5" has five.
  const char* maskedKey = "<private: 1 chars>";
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's text with a
// failure. The test names of this suite are bare indexes, so this is what tells the cases apart.
void PrintTo(const RepeatedKeyCase& c, std::ostream* os) { *os << c.name; }
class LazyRepeatedKeyTest : public IdentityTest, public testing::WithParamInterface<RepeatedKeyCase> {};

TEST_P(LazyRepeatedKeyTest, ARepeatedKeyOfALazyRowSourceIsReportedOnce) {
  const RepeatedKeyCase& c = GetParam();
  auto source = std::make_shared<KeySource>();
  source->keys = c.before;
  foundation::LogCapture log;
  // Held outside the lambda, so the host stays mounted while the log is checked.
  std::unique_ptr<TestHost> host;
  // Mounting and changing run as one statement, so the expected-failure macro counts over both. A
  // repeat that is there before and after the change must still give a single report.
  auto mountThenChange = [&] {
    host = std::make_unique<TestHost>(LazyList{source}, TestHost::Options{.size = {400, 600}});
    source->keys = c.after;
    host->settle();
  };
  if (c.reported) {
    EXPECT_NONFATAL_FAILURE(mountThenChange(), "share the id");
    ASSERT_EQ(log.lines().size(), 1) << log.lines().join("\n").toStdString();
    EXPECT_THAT(log.lines().front().toStdString(),
                testing::StartsWith(std::string("Two sibling views share the id ") + c.maskedKey + " in "));
    EXPECT_THAT(log.lines().front().toStdString(), testing::HasSubstr("LazyList"));
  } else {
    mountThenChange();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
  }
}

// "A repeat the new count brings" grows from 10 to 11 rows, and row 10 arrives with the key of row
// 3. In the last case row 0 changes its key to 5000, which no index below 999 has, so nothing is
// reported. The case names hold spaces, hence the index as the test's name.
INSTANTIATE_TEST_SUITE_P(
    Keys, LazyRepeatedKeyTest,
    testing::Values(RepeatedKeyCase{"distinct keys, the count changing", {}, {.count = 2000}, false},
                    RepeatedKeyCase{"a repeat far below the rows made", {.repeatAt = 900, .repeated = 5},
                                    {.repeatAt = 900, .repeated = 5}, true},
                    RepeatedKeyCase{"a repeat the new count brings", {.count = 10},
                                    {.count = 11, .repeatAt = 10, .repeated = 3}, true},
                    RepeatedKeyCase{"a repeat among the rows made, the count unchanged", {},
                                    {.repeatAt = 1, .repeated = 0}, true},
                    RepeatedKeyCase{"a repeated text key far below the rows made",
                                    {.repeatAt = 900, .repeated = 5, .kind = RowKeys::Kind::text},
                                    {.repeatAt = 900, .repeated = 5, .kind = RowKeys::Kind::text},
                                    true, "<private: 5 chars>"},
                    RepeatedKeyCase{"distinct text keys, the count changing", {.kind = RowKeys::Kind::text},
                                    {.count = 2000, .kind = RowKeys::Kind::text}, false},
                    RepeatedKeyCase{"two decimal keys of the same text",
                                    {.repeatAt = 900, .repeated = 5, .kind = RowKeys::Kind::decimal},
                                    {.repeatAt = 900, .repeated = 5, .kind = RowKeys::Kind::decimal},
                                    true},
                    RepeatedKeyCase{"rows inserted before the rows made bring a repeat", {},
                                    {.count = 1003, .repeatAt = 2, .repeated = 700}, true, "<private: 3 chars>"},
                    RepeatedKeyCase{"rows removed before the rows made, the count changing", {.count = 1000},
                                    {.count = 999, .repeatAt = 0, .repeated = 5000}, false}),
    [](const auto& info) { return std::to_string(info.index); });

// A row whose taps show whether its node and state followed its key.
struct TappedRow {
  QString name;
  State<int> taps{0};
  Element body() const {
    auto taps = this->taps;
    return Button(name + " tapped " + QString::number(*taps), [taps] { taps.set(*taps + 1); });
  }
};
struct NameSource : ObservableObject {
  Published<QStringList> names;
};
struct NamedRows {
  std::shared_ptr<NameSource> source;
  Element body() const {
    // Both lambdas below capture this copy, so an index is looked up in the list it was counted
    // from, even if the source has changed since.
    const QStringList names = *source->names;
    return ScrollView(LazyVStack(HorizontalAlignment::center, 0, {ForEach(
        names.size(), [names](int i) { return names[i]; }, [names](int i) { return TappedRow{names[i]}; })}));
  }
};

TEST_F(IdentityTest, TheRowsALazyRowSourceMadeFollowTheirKeysWhenRowsComeAndGo) {
  auto source = std::make_shared<NameSource>();
  source->names = QStringList{"a", "b", "c", "d"};
  foundation::LogCapture log;
  TestHost host(NamedRows{source}, {.size = {400, 600}});
  // Marks row "c" with a count of 1. In the steps below that count shows where the row's state
  // went.
  ASSERT_TRUE(host.tap("c tapped 0"));
  struct Step {
    QStringList names;
    QStringList shown;
  };
  // The steps build on each other in one host. "c" keeps its 1 while rows come and go ahead of it
  // and when it moves to the front. The fourth step removes it, and the fifth brings the same key
  // back at 0, so state does not outlive its row.
  const Step steps[] = {
      {{"z", "a", "b", "c", "d"}, {"z tapped 0", "a tapped 0", "b tapped 0", "c tapped 1", "d tapped 0"}},
      {{"z", "b", "c", "d"}, {"z tapped 0", "b tapped 0", "c tapped 1", "d tapped 0"}},
      {{"c", "z", "b", "d"}, {"c tapped 1", "z tapped 0", "b tapped 0", "d tapped 0"}},
      {{"z", "b", "d"}, {"z tapped 0", "b tapped 0", "d tapped 0"}},
      {{"z", "b", "d", "c"}, {"z tapped 0", "b tapped 0", "d tapped 0", "c tapped 0"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.names.join(",").toStdString());
    source->names = step.names;
    host.settle();
    EXPECT_EQ(host.texts(), step.shown);
  }
  EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join("\n").toStdString();
}

// Counts the evaluations of its body.
struct Probe {
  // Behind a pointer, so body() can count although it is const, and copies of the view share one
  // counter with the test.
  std::shared_ptr<int> evaluations;
  Element body() const {
    ++*evaluations;
    return Text("probe");
  }
};

TEST_F(IdentityTest, AnUnchangedSubtreeHandedDownAgainIsNotEvaluatedAgain) {
  struct Holder {
    Element content;
    State<int> taps{0};
    Element body() const {
      auto taps = this->taps;
      // Each evaluation wraps the same `content` in a new padding, so the wrapper is new while the
      // tree under it is not.
      return VStack({Button("taps " + QString::number(*taps), [taps] { taps.set(*taps + 1); }),
                     content.padding(4)});
    }
  };
  auto evaluations = std::make_shared<int>(0);
  TestHost host(Holder{Element(Probe{evaluations}).padding(2)});
  ASSERT_EQ(*evaluations, 1);
  QRectF before = host.text("probe")->frame();
  host.tap("taps 0");
  // Proves that Holder itself was evaluated again. Without that, a probe count of 1 would say
  // nothing.
  ASSERT_NE(host.text("taps 1"), nullptr);
  EXPECT_EQ(*evaluations, 1) << "the same tree under a new wrapper";
  EXPECT_EQ(host.text("probe")->frame(), before);
}

// A view with == is evaluated again only when it differs.
struct Equatable {
  int value;
  std::shared_ptr<int> evaluations;
  // Leaves `evaluations` out: two views with the same value count as equal whatever counter they
  // hold.
  bool operator==(const Equatable& other) const { return value == other.value; }
  Element body() const {
    ++*evaluations;
    return Text("value " + QString::number(value));
  }
};

TEST_F(IdentityTest, AnEqualViewIsNotEvaluatedAgainAndADifferentOneIs) {
  struct Parent {
    std::shared_ptr<int> evaluations;
    State<int> taps{0};
    Element body() const {
      auto taps = this->taps;
      // Reading `taps` brings the parent back on both taps, while the halved value handed down
      // goes 0, 0, 1.
      return VStack({Button("tap", [taps] { taps.set(*taps + 1); }), Equatable{*taps / 2, evaluations}});
    }
  };
  auto evaluations = std::make_shared<int>(0);
  TestHost host(Parent{evaluations});
  host.tap("tap"); // 1 / 2 == 0: equal
  EXPECT_EQ(*evaluations, 1);
  host.tap("tap"); // 2 / 2 == 1
  EXPECT_EQ(*evaluations, 2);
  EXPECT_NE(host.text("value 1"), nullptr);
}

struct Model : ObservableObject {
  Published<int> count{0};
  Published<QString> title{QStringLiteral("t")};
};

struct Reader {
  std::shared_ptr<Model> model;
  std::shared_ptr<int> evaluations;
  State<int> local{5};
  Element body() const {
    ++*evaluations;
    // Reads both published values and the state, so a real change to one of them must cost an
    // evaluation.
    return Text(QString::number(*model->count) + *model->title + QString::number(*local));
  }
};

struct QuietCase {
  const char* name;
  // Takes the mounted view as well as the model, because `local` can be reached only through the
  // view.
  std::function<void(Model&, const Reader&)> write;
  int evaluations; // after the first
};
class QuietUpdateTest : public IdentityTest, public testing::WithParamInterface<QuietCase> {};

TEST_P(QuietUpdateTest, AWriteOfAnEqualValueReRendersNothing) {
  auto model = std::make_shared<Model>();
  auto evaluations = std::make_shared<int>(0);
  auto changes = std::make_shared<int>(0);
  TestHost host(Reader{model, evaluations});
  // Set after the first render, which is therefore not counted: `evaluations` starts at 1 and
  // `changes` at 0.
  host.runtime().onChanged = [changes] { ++*changes; };
  // The Reader passed to the host was a temporary. The write has to go through the view the host
  // holds.
  const Reader* mounted = host.view<Reader>();
  GetParam().write(*model, *mounted);
  host.settle();
  EXPECT_EQ(*evaluations, 1 + GetParam().evaluations);
  EXPECT_EQ(*changes, GetParam().evaluations);
}

// The equal cases write back the initial 0, "t" and 5. The two changed cases are the control: they
// show that the counters do move.
INSTANTIATE_TEST_SUITE_P(
    Writes, QuietUpdateTest,
    testing::Values(QuietCase{"equalInt", [](Model& m, const Reader&) { m.count = 0; }, 0},
                    QuietCase{"equalString", [](Model& m, const Reader&) { m.title = "t"; }, 0},
                    QuietCase{"equalState", [](Model&, const Reader& r) { r.local.set(5); }, 0},
                    QuietCase{"changedInt", [](Model& m, const Reader&) { m.count = 1; }, 1},
                    QuietCase{"changedState", [](Model&, const Reader& r) { r.local.set(6); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct Walk {
  int minutes = 0;
  QString title;
  bool operator==(const Walk&) const = default;
};

struct WalkModel : ObservableObject {
  Published<Walk> walk;
};

// Reads the bound walk the way `read` does, and counts its evaluations.
struct WalkReader {
  Binding<Walk> walk;
  // The way of reading is the one thing in which the four readers differ, so a difference between
  // their counts comes from it.
  std::function<QString(const Binding<Walk>&)> read;
  std::shared_ptr<int> evaluations;
  Element body() const {
    ++*evaluations;
    return Text(read(walk));
  }
};

struct PartCase {
  const char* name;
  std::vector<Walk> writes; // after {10, "dawn"}
  // Same order as the `reads` array of the test, which checks them by index.
  int minutesReader, titleReader, wholeReader, mixedReader; // evaluations after the first
};
class PartReadTest : public IdentityTest, public testing::WithParamInterface<PartCase> {};

TEST_P(PartReadTest, AViewThatReadPartsOfAValueIsEvaluatedAgainOnlyWhenOneOfThemChanged) {
  auto model = std::make_shared<WalkModel>();
  model->walk = Walk{10, "dawn"};
  const Binding<Walk> walk = bind(model, &WalkModel::walk);
  // The third reader uses the title alone but takes the whole value with get(), so a change of
  // minutes evaluates it too. The fourth shows that a part read beside a whole read does not
  // narrow what the view follows.
  const std::vector<std::function<QString(const Binding<Walk>&)>> reads = {
      [](const Binding<Walk>& w) { return QString::number(w.part(&Walk::minutes)); },
      [](const Binding<Walk>& w) { return w.part([](const Walk& v) { return v.title.toUpper(); }); },
      [](const Binding<Walk>& w) { return w.get().title; },
      [](const Binding<Walk>& w) { return QString::number(w.part(&Walk::minutes)) + w.get().title; }};
  std::vector<std::shared_ptr<int>> counts;
  std::vector<Element> readers;
  for (const auto& read : reads) {
    counts.push_back(std::make_shared<int>(0));
    readers.push_back(WalkReader{walk, read, counts.back()});
  }
  TestHost host(VStack(readers));
  // Settling after each write gives it a pass of its own, which is why "titleThenMinutes" expects
  // 2 from the readers of the whole.
  for (const Walk& written : GetParam().writes) {
    model->walk = written;
    host.settle();
  }
  EXPECT_EQ(*counts[0], 1 + GetParam().minutesReader) << "minutes";
  EXPECT_EQ(*counts[1], 1 + GetParam().titleReader) << "title";
  EXPECT_EQ(*counts[2], 1 + GetParam().wholeReader) << "whole";
  EXPECT_EQ(*counts[3], 1 + GetParam().mixedReader) << "minutes and whole";
  // Needs at least one write in the case. The texts are checked as well, so a reader that was left
  // alone must still show the right value.
  const Walk last = GetParam().writes.back();
  EXPECT_NE(host.text(QString::number(last.minutes)), nullptr);
  EXPECT_NE(host.text(last.title.toUpper()), nullptr);
}

// In "sameTitleInOtherCase" the title goes from "dawn" to "Dawn". The computed part is "DAWN" both
// times, so its reader rests, while the readers of the whole value run again.
INSTANTIATE_TEST_SUITE_P(
    Writes, PartReadTest,
    testing::Values(PartCase{"titleChanged", {{10, "dusk"}}, 0, 1, 1, 1},
                    PartCase{"minutesChanged", {{20, "dawn"}}, 1, 0, 1, 1},
                    PartCase{"bothChanged", {{20, "dusk"}}, 1, 1, 1, 1},
                    PartCase{"titleThenMinutes", {{10, "dusk"}, {20, "dusk"}}, 1, 1, 2, 2},
                    PartCase{"sameTitleInOtherCase", {{10, "Dawn"}}, 0, 0, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IdentityTest, SubscribersStillHearAnEqualValue) {
  Model model;
  std::vector<int> heard;
  // The sink hears the current 0 on subscribing and the written 0 after it, so one write gives two
  // entries. Views stay quiet on an equal value, subscribers do not.
  auto subscription = model.count.publisher().sink([&](const int& v) { heard.push_back(v); });
  model.count = 0;
  EXPECT_THAT(heard, testing::ElementsAre(0, 0));
}

} // namespace
