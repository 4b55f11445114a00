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
                {.size = {800, 600}});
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
