// What a copy of a view keeps: the node alone owns its state cells and its
// models, so a closure that captured the view (a timer's tick, a delayed
// step, a coordinator, a callback or a sheet's content kept in a model) never
// keeps them, or the screen they hold, alive once the view is unmounted.
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"
#include "foundation/MainQueue.h"

#include <gmock/gmock.h>

#include <cctype>
#include <optional>

using namespace ui;

namespace {

// Counts the instances alive.
struct Tracked {
  // Shared by all the test cases in the process, so a value leaked by one case would also upset
  // the count of 1 that the next case expects while mounted.
  static inline int alive = 0;
  Tracked() { ++alive; }
  ~Tracked() { --alive; }
  // Deleting the copy also leaves no implicit move, so one make_shared is exactly one count up and
  // one down. An implicit copy would run the destructor without having been counted.
  Tracked(const Tracked&) = delete;
};

// A model able to hold closures that captured the view. If a view's copy owned its model, storing
// that copy here would close a cycle and neither would be freed.
struct Keeper : ObservableObject {
  std::function<void()> callback;
  std::function<Element()> sheetContent;
  Published<int> count{0};
};

// The view's closures end up where each case puts them.
struct Screen;
using Hold = std::function<void(const Screen& view, std::function<void()>& outside)>;

struct Screen {
  Hold hold;
  // A plain pointer, since copies of the view end up inside the very function it points to. That
  // function must outlive the mounted screen, because the appear step dereferences it.
  std::function<void()>* outside; // the test's
  StateObject<Keeper> keeper{};
  // 7 differs from what the tests write (4, 8, 9), so reading 7 back means the initial value and
  // not a leftover write.
  State<int> count{7};
  State<std::shared_ptr<Tracked>> tracked{};
  State<std::shared_ptr<foundation::RepeatingTimer>> timer{};
  State<std::shared_ptr<void>> kept{};
  Element body() const {
    return Text(QString::number(*count)).onAppear([view = *this] {
      // Made on appearance rather than as the initial value, so the instance lives in the node's
      // cell alone and the count of 1 also proves that the appear step ran.
      view.tracked.set(std::make_shared<Tracked>());
      view.hold(view, *view.outside);
    });
  }
};

// Holds a copy of the view that made it, as a delegate does.
struct Coordinator {
  Screen parent;
};

// One way of keeping a copy. `hold` runs once the view has appeared and receives both the view and
// the slot that outlives the host.
struct HoldCase {
  const char* name;
  Hold hold;
};

// Some holders sit inside the view's own state or model, where an owning copy would form a cycle;
// the main queue and the outside closure survive the unmount by themselves. Both kinds must let go
// of the screen.
const HoldCase holdCases[] = {
    {"a repeating timer's tick, the timer kept in state",
     [](const Screen& view, auto&) {
       // The cell owns the timer, the timer its tick, and the tick a copy of the view. The
       // interval of 30 is half of the 60 the test advances, so the tick comes due while the view
       // is still mounted.
       view.timer.set(std::make_shared<foundation::RepeatingTimer>(30, [view] { view.count.set(*view.count + 1); }));
     }},
    {"a delayed main-queue step not yet run",
     [](const Screen& view, auto&) { foundation::MainQueue::asyncAfter(600, [view] { view.count.set(8); }); }},
    {"a callback kept in the view's model",
     [](const Screen& view, auto&) { view.keeper->callback = [view] { view.count.set(8); }; }},
    {"a sheet's content kept in the view's model",
     [](const Screen& view, auto&) {
       // The test never calls this content; storing it is enough to show whether its captured view
       // keeps the model that stores it.
       view.keeper->sheetContent = [view] { return Element(Text(QString::number(*view.count))); };
     }},
    {"a coordinator kept in state",
     [](const Screen& view, auto&) { view.kept.set(std::make_shared<Coordinator>(Coordinator{view})); }},
    {"a binding kept in the view's model",
     [](const Screen& view, auto&) {
       // Captures just the binding, not the view, so a binding too must not own the cell it writes
       // to.
       view.keeper->callback = [binding = view.count.binding()] { binding.set(8); };
     }},
    {"a closure held outside the layer",
     [](const Screen& view, auto& outside) { outside = [view] { view.count.set(8); }; }},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure instead
// of its raw bytes.
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class StateLifetimeTest : public testing::TestWithParam<HoldCase> {
protected:
  foundation::ManualClock clock;
};

TEST_P(StateLifetimeTest, AnUnmountedViewsCopiesKeepNeitherItsStateNorItsModel) {
  // Declared ahead of the inner scope so that it survives the host, and the model is watched
  // weakly so that the test itself does not keep it alive.
  std::function<void()> outside;
  std::weak_ptr<Keeper> model;
  {
    TestHost host(Screen{.hold = GetParam().hold, .outside = &outside});
    model = host.view<Screen>()->keeper.shared();
    ASSERT_EQ(Tracked::alive, 1);
    // Less than the 600 of the delayed step, which is therefore still queued when the host goes.
    host.advance(60);
    // Rules out an empty pass: the model must be alive while mounted, so that its expiry below can
    // come from the unmount alone.
    EXPECT_FALSE(model.expired());
  }
  EXPECT_TRUE(model.expired()) << "the model";
  EXPECT_EQ(Tracked::alive, 0) << "the state's value";

  // What still holds a copy runs and changes nothing.
  if (outside) outside();
  // The step was queued for 600 at appearance and 60 have passed, so another 600 carries the clock
  // beyond its due time and its write meets a view that is gone.
  clock.advance(600);
  EXPECT_EQ(Tracked::alive, 0);
}

INSTANTIATE_TEST_SUITE_P(Holders, StateLifetimeTest, testing::ValuesIn(holdCases),
                         [](const auto& info) {
                           // GoogleTest does not accept spaces or apostrophes in a test name, so
                           // they are dropped: "a coordinator kept in state" becomes
                           // "acoordinatorkeptinstate". The names must still differ from one
                           // another after this.
                           std::string name;
                           for (char c : std::string(info.param.name))
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

TEST(StateLifetime, ACopyOutlivingItsNodeReadsItsInitialValueAndWritesNowhere) {
  foundation::ManualClock clock;
  std::function<void()> outside;
  std::optional<Screen> copy;
  std::weak_ptr<Keeper> mountedModel;
  {
    // `hold` does nothing here but can't be left empty: the appear step calls it, and an empty
    // std::function throws.
    TestHost host(Screen{.hold = [](auto&, auto&) {}, .outside = &outside});
    copy = *host.view<Screen>();
    copy->count.set(4);
    copy->keeper->count = 5;
    host.settle();
    EXPECT_NE(host.text("4"), nullptr) << "a live copy writes to the node's cell";
    EXPECT_EQ(*copy->keeper->count, 5);
    EXPECT_EQ(copy->keeper.shared(), host.view<Screen>()->keeper.shared());
    mountedModel = copy->keeper.shared();
  }
  // Taken after the unmount, so a binding made late is covered as well as the copy's own setter.
  Binding<int> binding = copy->count.binding();
  copy->count.set(9);
  binding.set(9);
  EXPECT_EQ(*copy->count, 7) << "its initial value";
  EXPECT_EQ(binding.get(), 7);
  // The appear step had stored an instance in the node's cell; the copy falls back to the null it
  // started with.
  EXPECT_EQ(*copy->tracked, nullptr);
  EXPECT_TRUE(mountedModel.expired());
  EXPECT_NE(copy->keeper.shared(), nullptr) << "a model of its own";
  EXPECT_EQ(*copy->keeper->count, 0);
  EXPECT_EQ(copy->keeper.shared(), copy->keeper.shared()) << "kept for the copy";
}

// A list that counts its copies.
struct Counted {
  static inline int copies = 0;
  std::vector<int> values;
  Counted(std::vector<int> v = {}) : values(std::move(v)) {}
  Counted(const Counted& other) : values(other.values) { ++copies; }
  // Declaring the copy operations suppresses the implicit moves. Without this line a move would
  // fall back to the copy constructor and be counted.
  Counted(Counted&&) = default;
  Counted& operator=(const Counted& other) {
    values = other.values;
    ++copies;
    return *this;
  }
  Counted& operator=(Counted&&) = default;
  bool operator==(const Counted&) const = default;
};

QString joined(const Counted& list) {
  QStringList parts;
  for (int v : list.values) parts << QString::number(v);
  return parts.join(",");
}

struct ListModel : ObservableObject {
  // The parent's body reads this and discards the result, which ties its evaluation to the model:
  // a write here evaluates the parent again without changing its list.
  Published<int> redraws{0};
  Published<Counted> list{Counted({7})};
};

// Given its list by the parent at each of the parent's evaluations.
struct ListChild {
  State<Counted> list;
  Element body() const { return Text("child " + joined(*list)); }
};

struct ListParent {
  std::shared_ptr<ListModel> model;
  State<Counted> list{Counted({1, 2, 3})};
  Element body() const {
    (void)model->redraws.get();
    // Passes the shared pointer on rather than the list, so the child's initial value costs no
    // copy.
    return VStack({Text("parent " + joined(*list)), ListChild{.list = list.shared()}});
  }
};

TEST(StateLifetime, ValuesAreSharedByCopiesChildrenAndBindingsAndNeverWrittenThroughAnotherHolder) {
  foundation::ManualClock clock;
  auto model = std::make_shared<ListModel>();
  // Reset after the model is built and before mounting, so that the count covers the host's work
  // alone.
  Counted::copies = 0;
  TestHost host(ListParent{.model = model});
  for (int i = 1; i <= 3; ++i) {
    model->redraws = i; // the parent hands its list to a new child value
    host.settle();
  }
  const ListParent parent = *host.view<ListParent>();
  const ListChild child = *host.view<ListChild>();
  const Binding<Counted> constant = Binding<Counted>::constant(Counted({5}));
  const Binding<Counted> constantCopy = constant;
  EXPECT_EQ(Counted::copies, 0) << "mounting, evaluating, handing over and copying copy no list";
  ASSERT_NE(host.text("parent 1,2,3"), nullptr);
  ASSERT_NE(host.text("child 1,2,3"), nullptr);

  // Holds the value the child shared with its parent up to here. The write below must put a new
  // value in the child's cell, since changing this one in place would show through both `before`
  // and the parent.
  const std::shared_ptr<const Counted> before = child.list.shared();
  child.list.set(Counted({9}));
  host.settle();
  EXPECT_NE(host.text("child 9"), nullptr);
  EXPECT_NE(host.text("parent 1,2,3"), nullptr) << "the child's write leaves the parent's value";
  EXPECT_EQ(joined(*before), "1,2,3") << "a value taken earlier stays as it was";

  parent.list.set(Counted({4, 5}));
  host.settle();
  EXPECT_NE(host.text("parent 4,5"), nullptr);
  EXPECT_NE(host.text("child 9"), nullptr) << "the child's state is its own once mounted";


  // Bindings to a state or a published property share its value too.
  const Binding<Counted> published = bind(model, &ListModel::list);
  const std::shared_ptr<const Counted> held = published.shared();
  // Compares pointers, not contents: equal lists in two places would fail.
  EXPECT_EQ(held, model->list.shared());
  EXPECT_EQ(child.list.binding().shared(), child.list.shared());
  model->list = Counted({8});
  EXPECT_EQ(joined(*held), "7") << "a value taken earlier stays as it was";
  EXPECT_EQ(joined(*published.shared()), "8");
  // Still 0 after all the writes, since they were given temporaries that can be moved in.
  EXPECT_EQ(Counted::copies, 0);
  EXPECT_EQ(joined(constantCopy.get()), "5");
}

} // namespace
