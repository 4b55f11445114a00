// Sheets, popovers, alerts, confirmation dialogs and context menus.
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"

#include <gmock/gmock.h>

using namespace ui;

namespace {

struct PresentationTest : testing::Test {
  foundation::ManualClock clock;
};

struct SheetContent {
  std::shared_ptr<QStringList> log;
  Element body() const {
    auto dismiss = environment().dismiss;
    auto log = this->log;
    return VStack({Text("In the sheet"), Button("Done", [dismiss] { dismiss(); })})
        .onAppear([log] { *log << "sheet appear"; })
        .onDisappear([log] { *log << "sheet disappear"; });
  }
};

struct SheetScreen {
  State<bool> showing{false};
  SheetOptions options;
  std::shared_ptr<QStringList> log;
  Element body() const {
    auto showing = this->showing;
    auto log = this->log;
    return VStack({Button("Open", [showing] { showing.set(true); }), Text(*showing ? "shown" : "hidden")})
        .sheet(
            showing.binding(), [log] { return Element(SheetContent{log}); }, options);
  }
};

TEST_F(PresentationTest, EveryWayOfClosingASheetWritesFalse) {
  auto log = std::make_shared<QStringList>();
  TestHost host(SheetScreen{.options = {.detents = {0.5}, .dragIndicator = true}, .log = log},
                {.size = {800, 600}, .idiom = Idiom::pad});
  host.tap("Open");
  ASSERT_EQ(host.presentations().size(), 1u);
  Surface& sheet = *host.presentations().front();
  EXPECT_EQ(sheet.kind(), Surface::Kind::sheet);
  EXPECT_DOUBLE_EQ(sheet.frame().height(), 300);
  EXPECT_DOUBLE_EQ(sheet.frame().bottom(), 600);
  EXPECT_NE(host.text("shown"), nullptr);
  EXPECT_FALSE(host.tap("Open")) << "the window under a sheet takes no taps";

  host.tap("Done"); // the environment's dismiss
  EXPECT_TRUE(host.presentations().empty());
  EXPECT_NE(host.text("hidden"), nullptr);

  host.tap("Open");
  host.pressKey(Qt::Key_Escape);
  EXPECT_TRUE(host.presentations().empty());
  EXPECT_NE(host.text("hidden"), nullptr);
  EXPECT_EQ(*log, QStringList({"sheet appear", "sheet disappear", "sheet appear", "sheet disappear"}));
}

TEST_F(PresentationTest, ASheetWithInteractiveDismissalDisabledIgnoresEscape) {
  TestHost host(
      SheetScreen{.options = {.interactiveDismissDisabled = true}, .log = std::make_shared<QStringList>()});
  host.tap("Open");
  host.pressKey(Qt::Key_Escape);
  ASSERT_EQ(host.presentations().size(), 1u);
  host.tap("Done");
  EXPECT_TRUE(host.presentations().empty());
}

struct Popovers {
  State<bool> outer{false};
  State<bool> inner{false};
  Element body() const {
    auto outer = this->outer, inner = this->inner;
    auto innerContent = [] { return Text("Inner popover").padding(); };
    auto outerContent = [inner, innerContent] {
      return Button("Nested", [inner] { inner.set(true); }).padding().popover(inner.binding(), innerContent);
    };
    return VStack({Button("Info", [outer] { outer.set(true); }).id("anchor"), Text(*outer ? "outer" : "none"),
                   Spacer()})
        .popover(outer.binding(), outerContent, {.arrowEdge = Edge::top});
  }
};

TEST_F(PresentationTest, PopoversNestAndATapOutsideClosesTheTopOne) {
  TestHost host(Popovers{}, {.size = {600, 400}});
  host.tap("Info");
  ASSERT_EQ(host.presentations().size(), 1u);
  host.tap("Nested");
  ASSERT_EQ(host.presentations().size(), 2u);
  EXPECT_NE(host.text("Inner popover"), nullptr);
  host.tapAt({590, 390});
  EXPECT_EQ(host.presentations().size(), 1u);
  host.tapAt({590, 390});
  EXPECT_TRUE(host.presentations().empty());
  EXPECT_NE(host.text("none"), nullptr);
}

TEST_F(PresentationTest, APopoverSitsOnTheSideOfItsAnchorThatItsArrowNames) {
  for (Edge edge : {Edge::top, Edge::bottom}) {
    auto shown = std::make_shared<bool>(true);
    Binding<bool> binding([shown] { return *shown; }, [shown](const bool& v) { *shown = v; });
    TestHost host(Text("Anchor")
                      .frame(FixedFrame{100, 30})
                      .id("anchor")
                      .popover(binding, [] { return Text("Tip").padding(); }, {.arrowEdge = edge}),
                  {.size = {600, 400}});
    ASSERT_EQ(host.presentations().size(), 1u);
    QRectF anchor = host.identity("anchor")->frame(), popover = host.presentations().front()->frame();
    if (edge == Edge::top) {
      EXPECT_DOUBLE_EQ(popover.top(), anchor.bottom() + 10);
    } else {
      EXPECT_DOUBLE_EQ(popover.bottom(), anchor.top() - 10);
    }
    EXPECT_DOUBLE_EQ(popover.center().x(), anchor.center().x());
  }
}

// A sheet or a popover between two detents whose selection is the screen's
// own state.
struct DetentScreen {
  Surface::Kind kind;
  std::vector<PresentationDetent> detents;
  State<bool> showing{true};
  State<PresentationDetent> selected{PresentationDetent::fraction(0.25)};
  Element body() const {
    auto selected = this->selected;
    Element anchor = VStack({Text(selected->kind() == PresentationDetent::Kind::medium
                                      ? QStringLiteral("at medium")
                                      : QStringLiteral("at %1").arg(selected->heightFraction())),
                             Spacer()});
    auto content = [] { return Text("Detent content").padding(); };
    if (kind == Surface::Kind::sheet)
      return anchor.sheet(showing.binding(), content, {.detents = detents, .selection = selected.binding()});
    return anchor.popover(showing.binding(), content, {.detents = detents, .selection = selected.binding()});
  }
};

TEST_F(PresentationTest, SheetsAndPopoversRestAtTheSelectedDetentAndTheDragIndicatorMovesIt) {
  const struct {
    Surface::Kind kind;
    PresentationDetent low;
  } cases[] = {{Surface::Kind::sheet, PresentationDetent::fraction(0.25)},
               {Surface::Kind::popover, PresentationDetent::fraction(0.6)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind == Surface::Kind::sheet ? "sheet" : "popover");
    TestHost host(DetentScreen{.kind = c.kind, .detents = {c.low, PresentationDetent::medium}, .selected = {c.low}},
                  {.size = {800, 600}, .idiom = Idiom::pad});
    ASSERT_EQ(host.presentations().size(), 1u);
    Surface& surface = *host.presentations().front();
    EXPECT_EQ(surface.kind(), c.kind);
    EXPECT_EQ(surface.detent(), c.low);
    EXPECT_DOUBLE_EQ(surface.frame().height(), c.low.heightFraction() * 600);

    // The user pulls the indicator: the surface moves and the selection follows.
    ASSERT_NE(host.identity("dragIndicator"), nullptr);
    host.tap(host.identity("dragIndicator"));
    EXPECT_EQ(surface.detent(), PresentationDetent::medium);
    EXPECT_DOUBLE_EQ(surface.frame().height(), 300);
    EXPECT_NE(host.tree().text("at medium"), nullptr);
    host.tap(host.identity("dragIndicator"));
    EXPECT_NE(host.tree().text(QStringLiteral("at %1").arg(c.low.heightFraction())), nullptr)
        << "from the highest detent the indicator moves to the lowest";
    EXPECT_DOUBLE_EQ(surface.frame().height(), c.low.heightFraction() * 600);

    // The program writes the selection: the surface follows.
    const State<PresentationDetent> selected = host.tree().view<DetentScreen>()->selected;
    selected.set(PresentationDetent::medium);
    host.settle();
    EXPECT_DOUBLE_EQ(surface.frame().height(), 300);
    // A selection that is not among the detents leaves the last choice shown.
    selected.set(PresentationDetent::large);
    host.settle();
    EXPECT_EQ(surface.detent(), c.low);
  }
}

// On the Mac a sheet is as high as its content, within the window less 20
// points above and below; its detents (and their indicator) are for pad and
// phone, where it rests at the highest.
TEST_F(PresentationTest, OnTheMacASheetTakesItsContentsHeightAndDetentsApplyOnPadAndPhone) {
  struct Content {
    double height;
    Element body() const { return Element(Color::blue).frame(FixedFrame{300, height}); }
  };
  const struct {
    Idiom idiom;
    double contentHeight, sheetHeight, sheetTop;
  } cases[] = {{Idiom::mac, 250, 250, 20},  {Idiom::mac, 1000, 560, 20},
               {Idiom::pad, 250, 300, 300}, {Idiom::phone, 1000, 300, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.idiom) << " " << c.contentHeight);
    struct Screen {
      double contentHeight;
      State<bool> showing{true};
      Element body() const {
        return Text("Window").sheet(
            showing.binding(), [height = contentHeight] { return Element(Content{height}); },
            {.detents = {0.25, PresentationDetent::medium}});
      }
    };
    TestHost host(Screen{c.contentHeight}, {.size = {800, 600}, .idiom = c.idiom});
    ASSERT_EQ(host.presentations().size(), 1u);
    const Surface& sheet = *host.presentations().front();
    EXPECT_DOUBLE_EQ(sheet.frame().height(), c.sheetHeight);
    EXPECT_DOUBLE_EQ(sheet.frame().top(), c.sheetTop);
    EXPECT_EQ(host.identity("dragIndicator") != nullptr, c.idiom != Idiom::mac);
  }
}

// A sheet whose content is taller than the window fits the window, and its
// content scrolls so that the button at its foot can be reached; content
// that fits is laid out as before, filling its sheet.
TEST_F(PresentationTest, ASheetTallerThanItsWindowFitsItAndScrollsToItsButtons) {
  struct Content {
    double height;
    std::shared_ptr<int> closed;
    Element body() const {
      auto dismiss = environment().dismiss;
      auto count = closed;
      return VStack({Text("Top"), Spacer(), Button("Done", [dismiss, count] {
                       ++*count;
                       dismiss();
                     })})
          .frame(FixedFrame{.height = height});
    }
  };
  struct Screen {
    double height;
    std::shared_ptr<int> closed;
    State<bool> showing{true};
    Element body() const {
      return Text("Window").sheet(
          showing.binding(), [c = Content{height, closed}] { return Element(c); },
          {.detents = {PresentationDetent::large}});
    }
  };
  for (const Idiom idiom : {Idiom::mac, Idiom::pad, Idiom::phone}) {
    SCOPED_TRACE(int(idiom));
    auto closed = std::make_shared<int>(0);
    TestHost host(Screen{1000, closed}, {.size = {1280, 800}, .idiom = idiom});
    ASSERT_EQ(host.presentations().size(), 1u);
    const QRectF sheet = host.presentations().front()->frame();
    EXPECT_TRUE(QRectF(0, 0, 1280, 800).contains(sheet)) << sheet.top() << " " << sheet.bottom();
    EXPECT_NE(host.text("Top"), nullptr);
    EXPECT_EQ(host.text("Done"), nullptr) << "below the window at first";
    host.scroll(host.text("Top"), 400);
    ASSERT_NE(host.text("Done"), nullptr);
    EXPECT_LE(host.frame(host.text("Done")).bottom(), sheet.bottom());
    EXPECT_TRUE(host.tap("Done"));
    EXPECT_EQ(*closed, 1);
    EXPECT_TRUE(host.presentations().empty());

    TestHost low(Screen{300, closed}, {.size = {1280, 800}, .idiom = idiom});
    const QRectF fitting = low.presentations().front()->frame();
    EXPECT_DOUBLE_EQ(fitting.height(), idiom == Idiom::mac ? 300 : 800);
    ASSERT_NE(low.text("Done"), nullptr) << "a sheet that fits shows its content whole";
    EXPECT_DOUBLE_EQ(low.frame(low.text("Top")).top() - fitting.top(), (fitting.height() - 300) / 2)
        << "centred on its sheet";
  }
}

// Escape does what a presentation's own Close or Cancel button does, on
// every idiom, also where the user cannot swipe it away; a presentation
// without one that may not be dismissed stays.
TEST_F(PresentationTest, EscapeRunsTheCloseOrCancelButtonOfASheetOrPopover) {
  struct Screen {
    Surface::Kind kind;
    QString title;
    std::shared_ptr<int> closes;
    State<bool> showing{true};
    Element body() const {
      auto content = [showing = showing, closes = closes, title = title] {
        return VStack({Text("Content"), Button(title, [showing, closes] {
                                          ++*closes;
                                          showing.set(false);
                                        })});
      };
      const Element anchor = Text("Anchor");
      if (kind == Surface::Kind::sheet)
        return anchor.sheet(showing.binding(), content, {.interactiveDismissDisabled = true});
      return anchor.popover(showing.binding(), content);
    }
  };
  const struct {
    Idiom idiom;
    Surface::Kind kind;
    const char* title;
    int closes;
  } cases[] = {{Idiom::mac, Surface::Kind::sheet, "Close", 1},   {Idiom::pad, Surface::Kind::popover, "Close", 1},
               {Idiom::phone, Surface::Kind::sheet, "Cancel", 1}, {Idiom::mac, Surface::Kind::popover, "Cancel", 1},
               {Idiom::mac, Surface::Kind::sheet, "Done", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.idiom) << " " << c.title);
    auto closes = std::make_shared<int>(0);
    TestHost host(Screen{c.kind, c.title, closes}, {.size = {800, 600}, .idiom = c.idiom});
    ASSERT_EQ(host.presentations().size(), 1u);
    EXPECT_TRUE(host.pressKey(Qt::Key_Escape));
    EXPECT_EQ(*closes, c.closes) << "the button's own action";
    EXPECT_EQ(host.presentations().size(), c.closes ? 0u : 1u);
  }
}

TEST_F(PresentationTest, AMediumDetentIsNotTheFractionOneHalf) {
  EXPECT_NE(PresentationDetent::medium, PresentationDetent::fraction(0.5));
  EXPECT_DOUBLE_EQ(PresentationDetent::medium.heightFraction(), 0.5);
  EXPECT_EQ(nextDetent({PresentationDetent::medium, 0.25}, 0.25), PresentationDetent::medium);
  EXPECT_EQ(nextDetent({PresentationDetent::medium, 0.25}, PresentationDetent::large), PresentationDetent::fraction(0.25))
      << "a detent not listed moves to the lowest";
}

TEST_F(PresentationTest, WithoutASelectionASheetRestsAtTheUsersChoiceElseTheHighestDetent) {
  auto log = std::make_shared<QStringList>();
  TestHost host(SheetScreen{.options = {.detents = {0.25, PresentationDetent::medium}}, .log = log},
                {.size = {800, 600}, .idiom = Idiom::pad});
  host.tap("Open");
  Surface& sheet = *host.presentations().front();
  EXPECT_DOUBLE_EQ(sheet.frame().height(), 300);
  host.runtime().selectDetent(sheet, 0.25);
  host.settle();
  EXPECT_DOUBLE_EQ(sheet.frame().height(), 150);
  EXPECT_DOUBLE_EQ(sheet.frame().bottom(), 600);
}

TEST_F(PresentationTest, APresentationWithOneDetentShowsNoDragIndicatorUnlessAskedFor) {
  for (bool asked : {false, true}) {
    TestHost host(SheetScreen{.options = {.detents = {0.5}, .dragIndicator = asked},
                              .log = std::make_shared<QStringList>()});
    host.tap("Open");
    const auto capsules = host.all([](const Node& node) { return node.primitive().role() == "shape"; });
    EXPECT_EQ(capsules.size(), asked ? 1u : 0u);
    EXPECT_EQ(host.identity("dragIndicator"), nullptr) << "with one detent there is nothing to move to";
  }
}

// Content given inline, reading state that only the content reads.
struct InlineContent {
  bool popover = false;
  State<bool> showing{true};
  State<int> count{0};
  Element body() const {
    auto count = this->count;
    auto content = [count] {
      return VStack({Text("count " + QString::number(*count)), Button("more", [count] { count.set(*count + 1); })});
    };
    Element anchor = Text("Anchor");
    return popover ? anchor.popover(showing.binding(), content) : anchor.sheet(showing.binding(), content);
  }
};

TEST_F(PresentationTest, InlineContentRedrawsWhenStateItReadsChanges) {
  for (bool popover : {false, true}) {
    SCOPED_TRACE(popover ? "popover" : "sheet");
    TestHost host(InlineContent{.popover = popover});
    ASSERT_EQ(host.presentations().size(), 1u);
    ASSERT_NE(host.text("count 0"), nullptr);
    host.tap("more");
    EXPECT_NE(host.text("count 1"), nullptr) << host.texts().join("|").toStdString();
    host.tap("more");
    EXPECT_NE(host.text("count 2"), nullptr);
    EXPECT_EQ(host.presentations().size(), 1u) << "the same presentation, redrawn";
  }
}

struct AlertScreen {
  State<bool> showing{false};
  std::shared_ptr<QStringList> log;
  Element body() const {
    auto showing = this->showing;
    auto log = this->log;
    auto record = [showing, log](QString what) {
      return [showing, log, what] { *log << what + (*showing ? " while shown" : " after closing"); };
    };
    return VStack({Button("Ask", [showing] { showing.set(true); })})
        .alert("Delete entry?", showing.binding(),
               {{"Cancel", record("cancel"), ButtonRole::cancel},
                {"Delete", record("delete"), ButtonRole::destructive, true}},
               "This cannot be undone.");
  }
};

TEST_F(PresentationTest, ClosingAnAlertWritesFalseBeforeTheActionRuns) {
  auto log = std::make_shared<QStringList>();
  TestHost host(AlertScreen{.log = log});
  host.tap("Ask");
  ASSERT_EQ(host.presentations().size(), 1u);
  EXPECT_EQ(host.presentations().front()->kind(), Surface::Kind::alert);
  EXPECT_NE(host.text("This cannot be undone."), nullptr);
  host.tap("Delete");
  EXPECT_TRUE(host.presentations().empty());

  host.tap("Ask");
  host.pressKey(Qt::Key_Escape);
  host.tap("Ask");
  host.pressKey(Qt::Key_Return);
  EXPECT_EQ(*log, QStringList({"delete after closing", "cancel after closing", "delete after closing"}));
  EXPECT_TRUE(host.presentations().empty());
}

TEST_F(PresentationTest, AConfirmationDialogListsItsActionsWithCancelLast) {
  auto shown = std::make_shared<bool>(true);
  Binding<bool> binding([shown] { return *shown; }, [shown](const bool& v) { *shown = v; });
  QStringList chosen;
  TestHost host(
      Text("Screen").confirmationDialog("Choose", binding, {{"Photo", [&] { chosen << "photo"; }}}));
  ASSERT_EQ(host.presentations().size(), 1u);
  EXPECT_EQ(host.presentations().front()->kind(), Surface::Kind::confirmationDialog);
  EXPECT_GT(host.text("Cancel")->frame().top(), host.text("Photo")->frame().top());
  host.tap("Photo");
  EXPECT_FALSE(*shown);
  EXPECT_EQ(chosen, QStringList({"photo"}));
}

TEST_F(PresentationTest, AContextMenuOpensOnASecondaryClick) {
  QStringList chosen;
  TestHost host(Text("Entry").padding().contextMenu({Button("Copy", [&] { chosen << "copy"; })}));
  EXPECT_FALSE(host.tap("Copy"));
  host.secondaryClick(host.text("Entry"));
  ASSERT_EQ(host.presentations().size(), 1u);
  host.tap("Copy");
  EXPECT_TRUE(host.presentations().empty());
  EXPECT_EQ(chosen, QStringList({"copy"}));
}

} // namespace
