// The update loop: state, identity, bindings, publishers, life cycle.
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"
#include "foundation/Log.h"

#include <gmock/gmock.h>

#include <map>

using namespace ui;
using testing::ElementsAre;

namespace {

// Mounts small views in a TestHost, taps their buttons or moves a manual clock, and checks the
// texts, identities and logs that result. A view's body copies its state handles into locals,
// which the button and event closures capture; a write through a captured handle leads to a new
// evaluation, and the test reads the new text from the host. Taps and host.advance() are followed
// directly by checks, while a write made straight to a mounted model needs host.settle() first.
// The fixture owns the clock, so it exists before a test body builds its host and outlives it.
struct RuntimeTest : testing::Test {
  foundation::ManualClock clock;
};

// A counter whose value lives in view state.
struct Counter {
  QString title;
  State<int> count{0};
  Element body() const {
    // Copying the handle lets the button closure capture it by value instead of capturing `this`,
    // which may point to a temporary Counter. The same pattern recurs in the views below.
    auto count = this->count;
    return HStack(
        {Text(title + ": " + QString::number(*count)), Button("+", [count] { count.set(*count + 1); })});
  }
};

// Offers two ways to affect the child: the title goes in as a plain value of a new Counter, while
// the identity goes through id().
struct CounterParent {
  State<QString> title{QStringLiteral("A")};
  State<QString> identity{QStringLiteral("one")};
  Element body() const {
    auto title = this->title;
    auto identity = this->identity;
    return VStack({Element(Counter{*title}).id(*identity),
                   Button("rename", [title] { title.set(*title + "'"); }),
                   Button("reset", [identity] { identity.set("two"); })});
  }
};

// Two taps bring the count to 2. Renaming builds a Counter with another title under the same id,
// so the 2 stays; changing the id from "one" to "two" gives a new identity, and the count starts
// again at 0.
TEST_F(RuntimeTest, StateSurvivesParentRebuildAndResetsWithANewId) {
  TestHost host(CounterParent{});
  host.tap("+");
  host.tap("+");
  ASSERT_NE(host.text("A: 2"), nullptr);
  host.tap("rename");
  EXPECT_NE(host.text("A': 2"), nullptr) << host.texts().join("|").toStdString();
  host.tap("reset");
  EXPECT_NE(host.text("A': 0"), nullptr) << host.texts().join("|").toStdString();
}

// Both branches hold a Counter, so the type alone cannot tell them apart; the branch taken has to
// be part of the identity.
struct Branches {
  State<bool> first{true};
  Element body() const {
    auto first = this->first;
    return VStack(
        {If(*first, Counter{"first"}, Counter{"second"}), Button("switch", [first] { first.set(!*first); })});
  }
};

TEST_F(RuntimeTest, SwitchingBranchesMakesFreshState) {
  TestHost host(Branches{});
  host.tap("+");
  ASSERT_NE(host.text("first: 1"), nullptr);
  host.tap("switch");
  EXPECT_NE(host.text("second: 0"), nullptr);
  // Going back to the first branch shows 0, not the earlier 1, because its state is dropped when
  // the branch is left.
  host.tap("switch");
  EXPECT_NE(host.text("first: 0"), nullptr);
}

// Each string serves as both the row's key and its Counter's title, so a row can be followed by
// its text after a reorder.
struct Rows {
  State<std::vector<QString>> names{std::vector<QString>{"a", "b", "c"}};
  Element body() const {
    auto names = this->names;
    return VStack(
        {ForEach(
             *names, [](const QString& n) { return n; }, [](const QString& n) { return Counter{n}; }),
         Button("reverse", [names] {
           auto v = *names;
           std::reverse(v.begin(), v.end());
           names.set(v);
         })});
  }
};

TEST_F(RuntimeTest, KeyedRowsKeepTheirStateWhenReordered) {
  TestHost host(Rows{});
  // Finds the button nearest to a row's label. It climbs from the label one ancestor at a time and
  // returns the first button that has n's parent among its own ancestors, so the row's own stack
  // matches before the stack shared by the rows. At the root n->parent() is null, which p never
  // equals inside its loop, so a failed search falls through to the null return.
  auto plusOf = [&](const QString& row) {
    for (Node* n = host.textContaining(row + ": "); n; n = n->parent())
      for (Node* button : host.all([](const Node& b) { return b.primitive().role() == "button"; }))
        for (Node* p = button; p; p = p->parent())
          if (p == n->parent()) return button;
    // The cast is needed because a lambda's return statements must deduce one type, and a bare
    // nullptr would not match Node*.
    return static_cast<Node*>(nullptr);
  };
  host.tap(plusOf("b"));
  ASSERT_NE(host.text("b: 1"), nullptr);
  host.tap("reverse");
  EXPECT_NE(host.text("b: 1"), nullptr);
  EXPECT_NE(host.text("a: 0"), nullptr);
  // Vertical positions prove that the rows really moved: a, b, c became c, b, a, so c now lies
  // above a.
  EXPECT_LT(host.text("c: 0")->frame().top(), host.text("a: 0")->frame().top());
}

// The first "x" keeps its plain key and the second becomes "x#1", so equal keys still give
// distinct identities.
TEST_F(RuntimeTest, DuplicateKeysGetOccurrenceNumbers) {
  std::vector<QString> items{"x", "x", "y"};
  TestHost host(VStack({ForEach(
      items, [](const QString& s) { return s; }, [](const QString& s) { return Text(s); })}));
  EXPECT_NE(host.identity("x"), nullptr);
  EXPECT_NE(host.identity("x#1"), nullptr);
  EXPECT_NE(host.identity("y"), nullptr);
}

// A view with state and an operation, used without being displayed.
struct Editor {
  Binding<QString> output;
  State<QString> draft{QStringLiteral("initial")};
  Element body() const { return Text(*draft); }
  void resetEntry() const {
    draft.set("changed");                // goes nowhere unmounted
    output.set(*draft + " via binding"); // the binding stays live
  }
};

TEST_F(RuntimeTest, ANeverMountedViewReadsInitialValuesAndItsBindingsStayLive) {
  // Both binding closures hold this string by reference, so it is declared before the editor and
  // outlives it.
  QString written;
  Editor editor{Binding<QString>([&] { return written; }, [&](const QString& v) { written = v; })};
  editor.resetEntry();
  EXPECT_EQ(*editor.draft, "initial");
  EXPECT_EQ(written, "initial via binding");
}

TEST_F(RuntimeTest, BindingKinds) {
  // get/set closures with side effects
  int sets = 0;
  int stored = 1;
  // The getter scales and the setter does not, so writing 4 reads back as 40. This shows that
  // get() runs the closure rather than returning the last value written.
  Binding<int> closures([&] { return stored * 10; },
                        [&](const int& v) {
                          ++sets;
                          stored = v;
                        });
  closures.set(4);
  EXPECT_EQ(closures.get(), 40);
  EXPECT_EQ(sets, 1);

  // constants swallow writes
  auto constant = Binding<QString>::constant("fixed");
  constant.set("other");
  EXPECT_EQ(constant.get(), "fixed");

  // dictionary entries with a default
  std::map<QString, bool> expanded;
  Binding<std::map<QString, bool>> dictionary([&] { return expanded; }, [&](const auto& m) { expanded = m; });
  // "Work" is not in the map yet, so the default true is read. Writing false to the entry passes a
  // whole map to the dictionary's setter, which is how the key reaches `expanded`.
  auto entryBinding = entry(dictionary, QStringLiteral("Work"), true);
  EXPECT_TRUE(entryBinding.get());
  entryBinding.set(false);
  EXPECT_FALSE(expanded.at("Work"));
  EXPECT_FALSE(entryBinding.get());

  // an optional that ignores nil writes
  QString entry = "kept";
  // From here the local string `entry` hides the function of that name, so the dictionary part
  // above has to come first.
  auto optional = ignoringNil(Binding<QString>([&] { return entry; }, [&](const QString& v) { entry = v; }));
  optional.set(std::nullopt);
  EXPECT_EQ(entry, "kept");
  optional.set(QStringLiteral("new"));
  EXPECT_EQ(entry, "new");
  EXPECT_EQ(optional.get(), std::optional<QString>("new"));
}

struct Model : ObservableObject {
  Published<QString> title{QStringLiteral("start")};
  Published<int> count{0};
};

struct TitleField {
  ObservedObject<Model> model;
  Element body() const { return Text(*model->title); }
};

TEST_F(RuntimeTest, BindingsToStateAndPublishedPropertiesRedrawReaders) {
  auto model = std::make_shared<Model>();
  TestHost host(TitleField{model});
  bind(model, &Model::title).set("bound");
  host.settle();
  EXPECT_NE(host.text("bound"), nullptr);
}

// A view whose state starts from the model's title, inside a parent that
// counts its evaluations.
struct TitleCopy {
  std::shared_ptr<Model> model;
  // The initializer reads `model`, so `model` must stay declared above it: members are initialized
  // in declaration order.
  State<QString> title{model->title};
  Element body() const { return Text("copy " + *title); }
};
struct TitleCopyParent {
  std::shared_ptr<Model> model;
  std::shared_ptr<int> evaluations;
  Element body() const {
    // The counter sits behind a shared pointer so that a const body can raise it and the test can
    // read it.
    ++*evaluations;
    return VStack({TitleCopy{model}, TitleField{model}});
  }
};

// After the title goes from "start" to "later", the field that reads the model redraws, while the
// copy keeps its own state. The parent's count must not move: building TitleCopy inside its body
// reads the title, but that read must not make the parent depend on it.
TEST_F(RuntimeTest, AStateStartedFromAPublishedPropertyKeepsItsValueAndItsMakerIsNotReevaluated) {
  auto model = std::make_shared<Model>();
  auto evaluations = std::make_shared<int>(0);
  TestHost host(TitleCopyParent{model, evaluations});
  ASSERT_NE(host.text("copy start"), nullptr);
  const int before = *evaluations;
  model->title = QStringLiteral("later");
  host.settle();
  EXPECT_NE(host.text("later"), nullptr) << host.texts().join("|").toStdString();
  EXPECT_NE(host.text("copy start"), nullptr) << host.texts().join("|").toStdString();
  EXPECT_EQ(*evaluations, before);
}

// Subscribing delivers the current 0 at once. Assigning 1 then delivers 1 while get() still
// returns 0, and assigning 2 delivers 2 while it returns 1. The 3 comes after cancel() and is not
// recorded.
TEST_F(RuntimeTest, APublisherGivesTheCurrentValueThenEachNewOneBeforeItIsStored) {
  Model model;
  std::vector<std::pair<int, int>> seen; // (delivered, stored at delivery)
  auto subscription = model.count.publisher().sink([&](const int& v) {
    seen.push_back({v, model.count.get()});
  });
  model.count = 1;
  model.count = 2;
  subscription.cancel();
  model.count = 3;
  EXPECT_THAT(seen, ElementsAre(std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 1}));
}

TEST_F(RuntimeTest, DebounceAndReceiveOnMainFollowTheManualClock) {
  Model model;
  std::vector<int> debounced, onMain;
  auto a =
      model.count.publisher().dropFirst().debounce(0.5).sink([&](const int& v) { debounced.push_back(v); });
  auto b = model.count.publisher().receiveOnMain().sink([&](const int& v) { onMain.push_back(v); });
  // Even the current value is queued for the main thread instead of being delivered inside sink(),
  // so nothing arrives until the clock runs.
  EXPECT_TRUE(onMain.empty());
  clock.runUntilIdle();
  EXPECT_THAT(onMain, ElementsAre(0));
  model.count = 1;
  clock.advance(0.3);
  model.count = 2;
  clock.advance(0.4);
  EXPECT_TRUE(debounced.empty());
  clock.advance(0.2);
  EXPECT_THAT(debounced, ElementsAre(2));
  EXPECT_THAT(onMain, ElementsAre(0, 1, 2));
}

// onChange fires after real changes only, and a chain of them settles.
struct Chain {
  State<int> a{0};
  State<int> b{0};
  State<int> c{0};
  // Points at the test's own shared pointer, which must outlive the host. The body copies that
  // pointer, so the closures share ownership of the vector.
  std::shared_ptr<std::vector<QString>>* log;
  Element body() const {
    auto a = this->a, b = this->b, c = this->c;
    auto log = *this->log;
    return VStack({Text(QString("%1 %2 %3").arg(*a).arg(*b).arg(*c)), Button("bump", [a] { a.set(*a + 1); }),
                   Button("same", [a] { a.set(*a); })})
        .onChange(*a, std::function<void(const int&)>([b, log](const int& v) {
          log->push_back("a" + QString::number(v));
          b.set(v * 10);
        }))
        .onChange(*b, std::function<void(const int&)>([c, log](const int& v) {
          log->push_back("b" + QString::number(v));
          c.set(v + 1);
        }));
  }
};

// Mounting and writing 0 over 0 log nothing. A bump takes a to 1, whose handler sets b to 10,
// whose handler sets c to 11; nothing watches c, so the chain ends there, all within one tap.
TEST_F(RuntimeTest, OnChangeRunsAfterRealChangesOnlyAndChainsSettle) {
  auto log = std::make_shared<std::vector<QString>>();
  TestHost host(Chain{.log = &log});
  EXPECT_TRUE(log->empty());
  host.tap("same");
  EXPECT_TRUE(log->empty());
  host.tap("bump");
  EXPECT_THAT(*log, ElementsAre("a1", "b10"));
  EXPECT_NE(host.text("1 10 11"), nullptr);
}

// onAppear makes the first change, since mounting alone does not trigger onChange. After that each
// handler call writes a value one higher, so there is always another change to handle.
struct Runaway {
  State<int> n{0};
  Element body() const {
    auto n = this->n;
    return Text(QString::number(*n))
        .onChange(*n, std::function<void(const int&)>([n](const int& v) { n.set(v + 1); }))
        .onAppear([n] { n.set(1); });
  }
};

TEST_F(RuntimeTest, AnUpdateLoopThatNeverSettlesStopsAtTheCapWithALogLine) {
  // The capture must start before the host is built, because building it already runs the endless
  // loop.
  foundation::LogCapture log;
  TestHost host(Runaway{});
  EXPECT_TRUE(log.contains("View updates did not settle after 100 passes"));
}

struct LifeCycle {
  State<bool> shown{true};
  std::shared_ptr<QStringList> log;
  Element body() const {
    auto shown = this->shown;
    auto log = this->log;
    Element inner = VStack({Text("child").onAppear([log] { *log << "child appear"; }).onDisappear([log] {
                      *log << "child disappear";
                    })})
                        .onAppear([log] { *log << "parent appear"; })
                        .onDisappear([log] { *log << "parent disappear"; });
    return VStack({If(*shown, inner), Button("hide", [shown] { shown.set(false); })});
  }
};

TEST_F(RuntimeTest, AppearAndDisappearRunParentFirst) {
  auto log = std::make_shared<QStringList>();
  TestHost host(LifeCycle{.log = log});
  EXPECT_EQ(*log, QStringList({"parent appear", "child appear"}));
  // Emptied so that the second check sees only what hiding logs.
  log->clear();
  host.tap("hide");
  EXPECT_EQ(*log, QStringList({"parent disappear", "child disappear"}));
}

// Each tick changes the state and evaluates the body again, which creates another timer publisher;
// the ticks must still keep their one-second rhythm.
struct Ticker {
  State<int> ticks{0};
  Element body() const {
    auto ticks = this->ticks;
    return Text("ticks " + QString::number(*ticks))
        .onReceive(timerPublisher(1.0), std::function<void(const foundation::Date&)>(
                                            [ticks](const foundation::Date&) { ticks.set(*ticks + 1); }));
  }
};

struct TickerHolder {
  State<bool> shown{true};
  Element body() const {
    auto shown = this->shown;
    return VStack({If(*shown, Ticker{}), Button("stop", [shown] { shown.set(false); })});
  }
};

// Ticks fall at 1, 2 and 3 s: none after 0.5 s, one after 1 s, three after 3 s.
TEST_F(RuntimeTest, OnReceiveFollowsTheManualClockWhileOnScreen) {
  TestHost host(TickerHolder{});
  host.advance(0.5);
  EXPECT_NE(host.text("ticks 0"), nullptr);
  host.advance(0.5);
  EXPECT_NE(host.text("ticks 1"), nullptr);
  host.advance(2);
  EXPECT_NE(host.text("ticks 3"), nullptr);
  host.tap("stop");
  // Removing the ticker from the tree must also cancel its timer, or a task would remain pending.
  EXPECT_EQ(clock.pendingTaskCount(), 0u);
}

struct Consumer {
  EnvironmentObject<Model> model;
  Element body() const { return Text("title " + *model->title); }
};

// The first consumer sees only the outer model and shows "start"; the second has both above it and
// takes the inner one, the closer of the two. The later write shows that a model found this way
// also redraws its reader.
TEST_F(RuntimeTest, EnvironmentObjectsComeFromTheNearestAncestor) {
  auto outer = std::make_shared<Model>();
  auto inner = std::make_shared<Model>();
  inner->title = "inner";
  TestHost host(VStack({Consumer{}, VStack({Consumer{}}).environmentObject(inner)}).environmentObject(outer));
  EXPECT_NE(host.text("title start"), nullptr);
  EXPECT_NE(host.text("title inner"), nullptr);
  inner->title = "changed";
  host.settle();
  EXPECT_NE(host.text("title changed"), nullptr);
}

TEST_F(RuntimeTest, AMissingEnvironmentObjectIsAProgrammingError) {
  EXPECT_DEATH({ TestHost host(Consumer{}); }, "No environment object");
}

struct Owner {
  StateObject<Model> model;
  State<int> rebuilds{0};
  Element body() const {
    auto rebuilds = this->rebuilds;
    auto model = this->model;
    return VStack({Text(QString("%1 %2").arg(*model->count).arg(*rebuilds)),
                   Button("inc", [model] { model->count = *model->count + 1; }),
                   Button("rebuild", [rebuilds] { rebuilds.set(*rebuilds + 1); })});
  }
};

// The text shows the model's count, then the rebuilds. A model made anew by the rebuild would lose
// the first increment and end at "1 1" instead of "2 1".
TEST_F(RuntimeTest, AStateObjectIsMadeAtFirstMountAndKept) {
  TestHost host(Owner{});
  host.tap("inc");
  host.tap("rebuild");
  host.tap("inc");
  EXPECT_NE(host.text("2 1"), nullptr) << host.texts().join("|").toStdString();
}

// Gives its child a new Owner value at each evaluation.
struct OwnerParent {
  State<int> passes{0};
  Element body() const {
    auto passes = this->passes;
    return VStack({Button("parent", [passes] { passes.set(*passes + 1); }), Text(QString::number(*passes)),
                   Owner{}});
  }
};

// "1" is the parent's own pass count, proof that it evaluated again and made another Owner. "2 0"
// shows that the mounted Owner kept its model across that pass.
TEST_F(RuntimeTest, AStateObjectKeepsItsModelWhenTheParentGivesTheViewAgain) {
  TestHost host(OwnerParent{});
  host.tap("inc");
  host.tap("parent");
  host.tap("inc");
  EXPECT_NE(host.text("1"), nullptr);
  EXPECT_NE(host.text("2 0"), nullptr) << host.texts().join("|").toStdString();
}

TEST_F(RuntimeTest, AnUnmountedViewAndItsCopiesShareOneModel) {
  Owner owner;
  // The copy is taken before the model is first used, so sharing cannot depend on the model having
  // been accessed earlier; `later` covers a copy made afterwards.
  Owner copy = owner;
  copy.model->count = 3;
  EXPECT_EQ(*owner.model->count, 3);
  Owner later = owner;
  EXPECT_EQ(*later.model->count, 3);
}

} // namespace

namespace {

struct IdiomLabel {
  Element body() const {
    switch (environment().idiom) {
    case Idiom::phone:
      return Text("phone");
    case Idiom::pad:
      return Text("pad");
    case Idiom::mac:
      return Text("mac");
    }
    // Reached only if the idiom holds a value outside the three cases.
    return Text("");
  }
};

// The first label follows the host and the last is overridden to mac, so the phone pass gives
// "phone" then "mac". In the mac pass both agree, so the pad and phone passes are the ones that
// prove the override.
TEST_F(RuntimeTest, TheDeviceIdiomComesFromTheHostAndCanBeOverridden) {
  for (Idiom idiom : {Idiom::mac, Idiom::pad, Idiom::phone}) {
    TestHost host(VStack({IdiomLabel{}, Element(IdiomLabel{}).environmentIdiom(Idiom::mac)}),
                  {.idiom = idiom});
    EXPECT_EQ(host.texts().first(), idiom == Idiom::phone ? "phone" : idiom == Idiom::pad ? "pad" : "mac");
    EXPECT_EQ(host.texts().last(), "mac");
  }
}

} // namespace
