// Proposal-based layout against worked examples.
#include "ui/TestHost.h"
#include "ui/Views.h"

#include "foundation/Clock.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QWidget>
#include <gmock/gmock.h>

using namespace ui;

namespace {

struct LayoutTest : testing::Test {
  foundation::ManualClock clock;
  // Layout places views a user cannot see too (spacers, rows out of sight).
  QRectF frameOf(TestHost& host, const QString& id) {
    Node* node = host.tree().identity(id);
    EXPECT_NE(node, nullptr) << id.toStdString();
    return node ? node->frame() : QRectF();
  }
};

struct FlexibleCase {
  double offered;
  double expectedWidth;
};
class FlexibleFrameTest : public LayoutTest, public testing::WithParamInterface<FlexibleCase> {};

// r = max(min, min(c, p)), then r = min(max, max(r, p)), with a small text as c.
TEST_P(FlexibleFrameTest, A120To180FrameResolvesByTheFormula) {
  auto [offered, expected] = GetParam();
  TestHost host(Text("Hi").frame(FlexibleFrame{.minWidth = 120, .maxWidth = 180}).id("frame"),
                {.size = {offered, 100}});
  EXPECT_DOUBLE_EQ(frameOf(host, "frame").width(), expected);
}
INSTANTIATE_TEST_SUITE_P(Offers, FlexibleFrameTest,
                         testing::Values(FlexibleCase{300, 180}, FlexibleCase{100, 120}));

TEST_F(LayoutTest, NegativePaddingOverlapsTheNeighbourAndDrawsOnTop) {
  TestHost host(
      HStack(VerticalAlignment::center, 0,
             {Element(Color::red).frame(FixedFrame{100, 50}).id("a"),
              Element(Color::blue).id("blueColor").frame(FixedFrame{100, 50}).padding(leading, -15).id("b")}),
      {.size = {400, 100}});
  QRectF a = frameOf(host, "a"), b = frameOf(host, "b"), blue = frameOf(host, "blueColor");
  EXPECT_DOUBLE_EQ(b.width(), 85);
  EXPECT_DOUBLE_EQ(b.left(), a.right());
  EXPECT_DOUBLE_EQ(blue.left(), a.right() - 15);
  EXPECT_DOUBLE_EQ(a.left(), (400 - 185) / 2.0);
  Node* hit = host.runtime().hitTest({a.right() - 5, a.center().y()});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->parent()->key(), "blueColor");
}

// A lone edge is an edge, not a length: it gets the default amount, as every
// edge does with `padding()`, and the other edges get none.
TEST_F(LayoutTest, PaddingOnOneEdgeWithoutALengthPadsThatEdgeAlone) {
  const auto insets = [&](const Element& padded) {
    TestHost host(VStack({padded.id("outer"), Spacer()}), {.size = {400, 300}});
    const QRectF outer = frameOf(host, "outer"), inner = frameOf(host, "inner");
    return QMarginsF(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  };
  const Element box = Element(Color::red).frame(FixedFrame{100, 50}).id("inner");
  const double amount = insets(box.padding()).left();
  ASSERT_GT(amount, 0);
  struct Case {
    Edge edge;
    QMarginsF expected;
  };
  for (const Case& c : {Case{top, {0, amount, 0, 0}}, Case{leading, {amount, 0, 0, 0}},
                        Case{bottom, {0, 0, 0, amount}}, Case{trailing, {0, 0, amount, 0}}})
    EXPECT_EQ(insets(box.padding(c.edge)), c.expected) << unsigned(c.edge);
}

TEST_F(LayoutTest, ASpacerTakesWhatATextAndAFixedFrameLeave) {
  TestHost host(HStack({Text("Hello").id("text"), Spacer().id("spacer"),
                        Element(Color::gray).frame(FixedFrame{100, 20}).id("box")})
                    .frame(FixedFrame{400, 40}),
                {.size = {400, 40}});
  QRectF text = frameOf(host, "text"), spacer = frameOf(host, "spacer"), box = frameOf(host, "box");
  EXPECT_DOUBLE_EQ(text.left(), 0);
  EXPECT_GT(text.width(), 20);
  EXPECT_DOUBLE_EQ(spacer.left(), text.right() + 8);
  EXPECT_DOUBLE_EQ(spacer.right(), 292);
  EXPECT_DOUBLE_EQ(box.left(), 300);
  EXPECT_DOUBLE_EQ(box.right(), 400);
}

// A spacer takes only what the other children leave, after its minimum
// length of 8: a long text beside it wraps at the stack's width less that.
TEST_F(LayoutTest, ATextBesideASpacerWrapsAtTheWholeWidthLessTheSpacersMinimum) {
  const QString words = "Walked along the river and thought about the garden and the week ahead";
  TestHost host(HStack(VerticalAlignment::center, 0, {Text(words).id("text"), Spacer().id("spacer")})
                    .frame(FixedFrame{200, 400}),
                {.size = {200, 400}});
  const QRectF text = frameOf(host, "text");
  EXPECT_GT(text.width(), 150) << "not half the row";
  EXPECT_LE(text.right(), 192);
  EXPECT_DOUBLE_EQ(frameOf(host, "spacer").right(), 200);
  // Two spacers share what a fixed box leaves.
  TestHost centred(HStack(VerticalAlignment::center, 0,
                          {Spacer().id("before"), Element(Color::gray).frame(FixedFrame{100, 20}).id("box"),
                           Spacer().id("after")}),
                   {.size = {300, 40}});
  EXPECT_DOUBLE_EQ(frameOf(centred, "box").left(), 100);
  EXPECT_DOUBLE_EQ(frameOf(centred, "after").width(), 100);
}

TEST_F(LayoutTest, StacksOfferSpaceToTheLeastFlexibleChildFirst) {
  TestHost host(HStack(VerticalAlignment::center, 0,
                       {Element(Color::red).id("greedy"), Text("ab").id("text"),
                        Element(Color::blue).frame(FlexibleFrame{.maxWidth = 50}).id("capped")}),
                {.size = {300, 40}});
  QRectF text = frameOf(host, "text");
  EXPECT_DOUBLE_EQ(frameOf(host, "capped").width(), 50);
  EXPECT_DOUBLE_EQ(frameOf(host, "greedy").width(), 300 - 50 - text.width());
}

// Padded labels come late in the flexibility order; placed at the stack's
// ideal width, each still gets its own ideal width and stays on one line.
TEST_F(LayoutTest, AStackWithRoomForEveryChildKeepsEachTextOnOneLine) {
  TestHost host(HStack({Button("Automatic", [] {}), Button("Plain", [] {}).buttonStyle(ButtonStyle::plain()),
                        Button("Bordered", [] {}).buttonStyle(ButtonStyle::bordered()),
                        Button("Prominent", [] {}).buttonStyle(ButtonStyle::borderedProminent())}),
                {.size = {480, 200}});
  const double lineHeight = host.frame(host.text("Automatic")).height();
  for (const char* title : {"Plain", "Bordered", "Prominent"})
    EXPECT_DOUBLE_EQ(host.frame(host.text(title)).height(), lineHeight) << title;
}

// A text is offered its ideal width before a sibling that grows takes the
// rest, and no text of a stack gets less than its widest word: where the
// even share would break a word, the word's own width is kept.
TEST_F(LayoutTest, AStackGivesTextsTheirWidthBeforeGrowingSiblingsAndKeepsWordsWhole) {
  const Font font = Font::system(17);
  const QFontMetricsF metrics(font.qfont());
  const double line = std::ceil(metrics.height());
  const auto width = [&](const QString& text) { return std::ceil(metrics.horizontalAdvance(text)); };
  const struct {
    const char* name;
    Element sibling;
    double offered;
  } cases[] = {
      {"beside a colour that grows", Element(Color::gray), 140},
      {"beside a text of many short words", Text("a b c d e f g h i j k l m n o p q r s t").font(font), 200},
      {"in a row too narrow for both words", Text("Extraordinary").font(font), 150},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestHost host(HStack(VerticalAlignment::top, 0, {Text("Extraordinarily").font(font).id("word"), c.sibling}),
                  {.size = {c.offered, 400}});
    const QRectF word = frameOf(host, "word");
    EXPECT_DOUBLE_EQ(word.width(), width("Extraordinarily"));
    EXPECT_DOUBLE_EQ(word.height(), line) << "one line";
  }
  // Offered less than its word by a frame, a text breaks inside it.
  TestHost framed(Text("Extraordinarily").font(font).id("word").frame(FixedFrame{.width = 60}), {.size = {300, 400}});
  EXPECT_GT(frameOf(framed, "word").height(), line);
}

TEST_F(LayoutTest, VStackSpacingDefaultsTo8AndAlignsChildren) {
  TestHost host(
      VStack(HorizontalAlignment::leading, {Element(Color::red).frame(FixedFrame{50, 10}).id("a"),
                                            Element(Color::red).frame(FixedFrame{100, 10}).id("b")}),
      {.size = {300, 300}});
  QRectF a = frameOf(host, "a"), b = frameOf(host, "b");
  EXPECT_DOUBLE_EQ(b.top() - a.bottom(), 8);
  EXPECT_DOUBLE_EQ(a.left(), b.left());
}

// A divider is a vertical rule in a row and a horizontal one in a column,
// also with padding or a frame around it; the nearest stack decides.
TEST_F(LayoutTest, ADividerRunsAcrossTheStackItLiesIn) {
  const auto divider = [] { return Divider().id("d"); };
  const struct {
    const char* name;
    Element view;
    QSizeF size;
  } cases[] = {
      {"in a row", HStack({divider(), Text("x")}).frame(FixedFrame{.height = 40}), {1, 40}},
      {"framed in a row", HStack({divider().frame(FixedFrame{.height = 1}), Text("x")}), {1, 1}},
      {"padded in a row", HStack({divider().padding(Edge::leading, 10), Text("x")}).frame(FixedFrame{.height = 40}),
       {1, 40}},
      {"padded in a column", VStack({divider().padding(10), Text("x")}).frame(FixedFrame{.width = 200}), {180, 1}},
      {"in a column in a row", HStack({VStack({divider()}).frame(FixedFrame{.width = 100})}), {100, 1}},
  };
  for (const auto& c : cases) {
    TestHost host(c.view, {.size = {300, 300}});
    EXPECT_EQ(frameOf(host, "d").size(), c.size) << c.name;
  }
}

TEST_F(LayoutTest, EmptyChildrenTakeNoSpacing) {
  TestHost host(VStack({Element(Color::red).frame(FixedFrame{50, 10}).id("a"), If(false, Text("gone")),
                        Element(Color::red).frame(FixedFrame{50, 10}).id("b")}),
                {.size = {300, 300}});
  EXPECT_DOUBLE_EQ(frameOf(host, "b").top() - frameOf(host, "a").bottom(), 8);
}

TEST_F(LayoutTest, AFixedFrameAlignsItsChildAndBackgroundsTakeTheModifiedViewsSize) {
  TestHost host(
      Text("x")
          .id("text")
          .frame(FixedFrame{200, 100, Alignment::topLeading})
          .padding(10)
          .id("padded")
          .background(Element(Color::red).id("background"))
          .overlay(Element(Color::blue).frame(FixedFrame{10, 10}).id("badge"), Alignment::topTrailing),
      {.size = {400, 400}});
  QRectF padded = frameOf(host, "padded");
  EXPECT_EQ(padded.size(), QSizeF(220, 120));
  EXPECT_EQ(frameOf(host, "background"), padded);
  EXPECT_EQ(frameOf(host, "text").topLeft(), padded.topLeft() + QPointF(10, 10));
  EXPECT_EQ(frameOf(host, "badge").topRight(), padded.topRight());
}

TEST_F(LayoutTest, TextWrapsToTheOfferedWidthUnlessLimitedOrFixed) {
  QString longText = "one two three four five six seven eight nine ten eleven twelve";
  TestHost host(VStack({Text(longText).id("wrapped"), Text(longText).lineLimit(1).id("single")})
                    .frame(FixedFrame{120, 600}),
                {.size = {120, 600}});
  QRectF wrapped = frameOf(host, "wrapped"), single = frameOf(host, "single");
  EXPECT_GT(wrapped.height(), 2 * single.height());
  EXPECT_LE(wrapped.width(), 120);
  EXPECT_DOUBLE_EQ(single.width(), 120);

  TestHost fixed(Text(longText).fixedSize().id("ideal"), {.size = {120, 600}});
  QRectF ideal = frameOf(fixed, "ideal");
  EXPECT_GT(ideal.width(), 120);
  EXPECT_DOUBLE_EQ(ideal.height(), single.height());
}

// A journal text keeps its line breaks, whichever convention wrote them.
TEST_F(LayoutTest, TextBreaksLinesAtLineFeedsAndCarriageReturns) {
  TestHost host(VStack({Text("one\ntwo\r\nthree\rfour").fixedSize().id("broken"),
                        Text("one").fixedSize().id("line"), Text("three").fixedSize().id("widest")}),
                {.size = {600, 400}});
  const QRectF broken = frameOf(host, "broken"), line = frameOf(host, "line");
  EXPECT_DOUBLE_EQ(broken.height(), 4 * line.height());
  EXPECT_NEAR(broken.width(), frameOf(host, "widest").width(), 1);
}

// Every line break starts a line, also at the end of the text and between
// runs, and a line limit counts the lines of every paragraph before it.
TEST_F(LayoutTest, EachParagraphTakesItsLinesUpToTheLimit) {
  struct Case {
    const char* what;
    Element text;
    int lines;
  };
  const Case cases[] = {
      {"three paragraphs", Text("one\ntwo\nthree"), 3},
      {"a line feed at the end", Text("one\n"), 2},
      {"a line feed alone", Text("\n"), 2},
      {"a blank line", Text("one\n\nthree"), 3},
      {"two line feeds at the end", Text("one\n\n"), 3},
      {"a paragraph that wraps", Text("one two three four five\nsix"), 6},
      {"runs across paragraphs", Text("one\ntw") + Text("o\nthree").foregroundColor(Color::blue), 3},
      {"a run of its own paragraph",
       Text("one\n") + Text("two\n").foregroundColor(Color::blue) + Text("three"), 3},
      {"limited within the second paragraph", Text("one\ntwo three four\nfive").lineLimit(2), 2},
      {"limited at the end of the first paragraph", Text("one\ntwo").lineLimit(1), 1},
      {"limited after a blank line", Text("one\n\nthree\nfour").lineLimit(3), 3},
  };
  for (const Case& c : cases) {
    // At this width each word takes a line of its own.
    TestHost host(VStack({c.text.id("text"), Text("three").fixedSize().id("line"), Spacer()})
                      .frame(FixedFrame{.width = 60}),
                  {.size = {60, 600}});
    EXPECT_DOUBLE_EQ(frameOf(host, "text").height(), c.lines * frameOf(host, "line").height()) << c.what;
  }
}

struct FontCase {
  Font font;
  double pixelSize;
  QString family;
  QString style; // the style of the file drawn with
};
void PrintTo(const FontCase& c, std::ostream* os) {
  *os << c.family.toStdString() << " " << c.style.toStdString();
}
class FontTest : public LayoutTest, public testing::WithParamInterface<FontCase> {};

// Each design draws from its own package's files, whatever fonts the machine
// has besides: a weight or slant the family has comes from its own file.
TEST_P(FontTest, TextStylesResolveToTheirSizesFamiliesAndFiles) {
  auto param = GetParam();
  TestHost host(Text("Sample").font(param.font));
  Node* text = host.text("Sample");
  ASSERT_NE(text, nullptr);
  const QFont font = host.font(text);
  EXPECT_EQ(font.pixelSize(), param.pixelSize);
  const QFontInfo info(font);
  EXPECT_EQ(info.family(), param.family);
  EXPECT_EQ(info.styleName(), param.style);
}
INSTANTIATE_TEST_SUITE_P(
    Styles, FontTest,
    testing::Values(
        FontCase{Font::largeTitle, 34, "Inter", "Regular"}, FontCase{Font::body, 17, "Inter", "Regular"},
        FontCase{Font::headline, 17, "Inter", "Semi Bold"},
        FontCase{Font::caption2.italic(), 11, "Inter", "Italic"},
        FontCase{Font::system(12, FontWeight::bold), 12, "Inter", "Bold"},
        FontCase{Font::system(20, FontWeight::black).italic(), 20, "Inter", "Black Italic"},
        FontCase{Font::system(TextStyle::subheadline, FontDesign::rounded), 15, "Comfortaa", "Regular"},
        FontCase{Font::title.design(FontDesign::rounded).bold(), 28, "Comfortaa", "Bold"},
        FontCase{Font::body.monospaced(), 17, "DejaVu Sans Mono", "Book"},
        FontCase{Font::footnote.monospaced().bold().italic(), 13, "DejaVu Sans Mono", "Bold Oblique"},
        FontCase{Font::body.design(FontDesign::serif), 17, "DejaVu Serif", "Book"},
        FontCase{Font::callout.design(FontDesign::serif).italic(), 16, "DejaVu Serif", "Italic"}));

TEST_F(LayoutTest, HeadlineIsSemiboldAndMonospacedIsFixedPitch) {
  EXPECT_EQ(Font::headline.qfont().weight(), QFont::DemiBold);
  EXPECT_TRUE(QFontInfo(Font::body.monospaced().qfont()).fixedPitch());
}

TEST_F(LayoutTest, ConcatenatedRunsKeepTheirOwnColours) {
  TestHost host(Text("Calendar ") + Text("today").foregroundColor(Color::blue));
  Node* text = host.text("Calendar today");
  ASSERT_NE(text, nullptr);
  QImage image = host.render();
  auto countInk = [&](double from, double to, auto isColour) {
    int count = 0;
    QRect area = text->frame().toAlignedRect();
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = int(area.left() + area.width() * from); x < int(area.left() + area.width() * to); ++x)
        if (isColour(image.pixelColor(x, y))) ++count;
    return count;
  };
  auto blue = [](QColor c) { return c.blue() > 200 && c.red() < 100; };
  auto dark = [](QColor c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; };
  EXPECT_GT(countInk(0, 0.5, dark), 10);
  EXPECT_EQ(countInk(0, 0.5, blue), 0);
  EXPECT_GT(countInk(0.65, 1, blue), 10);
}

TEST_F(LayoutTest, AScrollViewIsUnboundedAlongItsAxisClippedAndScrolls) {
  std::vector<int> rows(30);
  std::iota(rows.begin(), rows.end(), 0);
  TestHost host(
      ScrollView(
          VStack(HorizontalAlignment::center, 0,
                 {ForEach(
                     rows, [](int i) { return i; },
                     [](int i) {
                       return Button("row " + QString::number(i), [] {}).frame(FixedFrame{.height = 50});
                     })}))
          .id("scroll"),
      {.size = {300, 200}});
  EXPECT_EQ(frameOf(host, "scroll").height(), 200);
  EXPECT_EQ(host.text("row 10"), nullptr) << "clipped away";
  Node* row10 = host.tree().text("row 10");
  ASSERT_NE(row10, nullptr);
  EXPECT_FALSE(host.isHitTestable(row10));
  host.scroll(host.identity("scroll"), 500);
  // rows are 50 high: after 500 points, row 10 starts at the top edge
  Node* row10Frame = host.identity("10");
  EXPECT_DOUBLE_EQ(row10Frame->frame().top(), host.identity("scroll")->frame().top());
  EXPECT_TRUE(host.isHitTestable(host.text("row 10")));
  host.scroll(host.identity("scroll"), 100000);
  EXPECT_NEAR(host.text("row 29")->frame().bottom(), host.identity("scroll")->frame().bottom(), 20);
}

// Each direction of the wheel goes to the innermost view that scrolls that
// way: over a horizontal strip, a vertical wheel scrolls the page around it.
TEST_F(LayoutTest, AWheelScrollsTheInnermostScrollViewAlongItsDirection) {
  const Element strip =
      ScrollView(HStack({Element(Color::red).frame(FixedFrame{600, 40}).id("wide")}), Axis::horizontal).id("strip");
  TestHost host(ScrollView(VStack(HorizontalAlignment::leading, 0,
                                  {strip, Element(Color::blue).frame(FixedFrame{200, 1000})}))
                    .id("page"),
                {.size = {300, 200}});
  const QRectF before = frameOf(host, "wide");
  host.scroll(host.identity("strip"), 0, 50);
  EXPECT_EQ(frameOf(host, "wide").topLeft(), before.topLeft() + QPointF(-50, 0)) << "the strip scrolled";
  host.scroll(host.identity("strip"), 30);
  EXPECT_EQ(frameOf(host, "wide").topLeft(), before.topLeft() + QPointF(-50, -30)) << "the page scrolled";
}

// A tab view lays its other pages out beside the shown one, clipped away: a
// wheel over the list to the right of it scrolls that list, never the
// scroll view of the page that lies there unseen.
TEST_F(LayoutTest, AWheelScrollsTheScrollViewInSightNotOneClippedAwayUnderThePoint) {
  const auto list = [](const QString& name) {
    std::vector<Element> rows;
    for (int i = 0; i < 20; ++i) rows.push_back(Text(name + " " + QString::number(i)).frame(FixedFrame{.height = 50}));
    return ScrollView(VStack(HorizontalAlignment::leading, 0, rows)).id(name);
  };
  TestHost host(HStack(VerticalAlignment::top, 0,
                       {TabView(Binding<int>::constant(0), {Text("first page"), list("hidden")})
                            .frame(FixedFrame{.width = 200, .height = 300}),
                        list("shown").frame(FixedFrame{.width = 200, .height = 300})}),
                {.size = {400, 300}});
  ASSERT_EQ(host.text("hidden 0"), nullptr);
  host.scroll(host.text("shown 1"), 200);
  EXPECT_EQ(host.text("shown 1"), nullptr) << "the list in sight scrolled";
  EXPECT_NE(host.text("shown 5"), nullptr);
}

// A scroll view fills what the rigid views of its stack leave along its axis,
// however short its content: an empty list between a header and a footer.
TEST_F(LayoutTest, AScrollViewWithShortOrNoContentTakesAllTheRigidViewsLeave) {
  for (const bool empty : {true, false}) {
    TestHost host(VStack(HorizontalAlignment::center, 0,
                         {Text("Header").padding(10).id("header"),
                          ScrollView(VStack({If(!empty, Text("One row"))})).id("scroll"),
                          Element(Color::blue).frame(FixedFrame{.height = 40}).id("footer")}),
                  {.size = {300, 400}});
    const QRectF header = frameOf(host, "header"), scroll = frameOf(host, "scroll");
    EXPECT_DOUBLE_EQ(scroll.top(), header.bottom()) << empty;
    EXPECT_DOUBLE_EQ(scroll.height(), 400 - header.height() - 40) << empty;
    EXPECT_DOUBLE_EQ(frameOf(host, "footer").bottom(), 400) << empty;
  }
}

TEST_F(LayoutTest, RowsOfALazyStackAppearWhenTheyComeIntoSightAndDisappearWhenTheyLeave) {
  std::vector<int> rows(50);
  std::iota(rows.begin(), rows.end(), 0);
  auto appeared = std::make_shared<std::vector<int>>();
  auto disappeared = std::make_shared<std::vector<int>>();
  TestHost host(ScrollView(LazyVStack(HorizontalAlignment::center, 0,
                                      {ForEach(
                                          rows, [](int i) { return i; },
                                          [appeared, disappeared](int i) {
                                            return Text("row " + QString::number(i))
                                                .frame(FixedFrame{.height = 50})
                                                .onAppear([appeared, i] { appeared->push_back(i); })
                                                .onDisappear([disappeared, i] { disappeared->push_back(i); });
                                          })}))
                    .id("scroll"),
                {.size = {300, 200}});
  EXPECT_THAT(*appeared, testing::ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(*disappeared, testing::IsEmpty());
  host.scroll(host.identity("scroll"), 100);
  EXPECT_THAT(*appeared, testing::ElementsAre(0, 1, 2, 3, 4, 5));
  EXPECT_THAT(*disappeared, testing::ElementsAre(0, 1));
  host.scroll(host.identity("scroll"), -100);
  EXPECT_THAT(*appeared, testing::ElementsAre(0, 1, 2, 3, 4, 5, 0, 1));
  EXPECT_THAT(*disappeared, testing::ElementsAre(0, 1, 4, 5));
}

TEST_F(LayoutTest, ScrollToBringsAnIdentifiedRowIntoSight) {
  std::vector<int> rows(40);
  std::iota(rows.begin(), rows.end(), 0);
  auto proxy = std::make_shared<std::optional<ScrollViewProxy>>();
  TestHost host(
      ScrollViewReader([proxy, rows](ScrollViewProxy reader) {
        *proxy = reader;
        return ScrollView(VStack(
            HorizontalAlignment::center, 0,
            {ForEach(
                rows, [](int i) { return i; },
                [](int i) { return Text("item " + QString::number(i)).frame(FixedFrame{.height = 40}); })}));
      }),
      {.size = {300, 200}});
  (*proxy)->scrollTo("25", UnitPoint::top);
  host.settle();
  EXPECT_DOUBLE_EQ(host.identity("25")->frame().top(), 0);
}

// Sizes are kept between passes: a changed text is measured again, and a
// view asked with more proposals than are kept answers each one right.
struct GrowingLabel {
  State<QString> label{QStringLiteral("ab")};
  Element body() const {
    auto label = this->label;
    return HStack({Text(*label).fixedSize().id("label"), Spacer(),
                   Button("grow", [label] { label.set(*label + "cdefghijkl"); })});
  }
};

TEST_F(LayoutTest, KeptSizesGiveWayToAChangedTextAndToMoreProposalsThanAreKept) {
  TestHost host(GrowingLabel{}, {.size = {400, 100}});
  const double before = frameOf(host, "label").width();
  host.tap("grow");
  EXPECT_GT(frameOf(host, "label").width(), before + 20);

  TestHost offers(Element(Color::red).frame(FlexibleFrame{.maxWidth = 100}).id("bar"), {.size = {400, 100}});
  Node* bar = offers.tree().identity("bar");
  ASSERT_NE(bar, nullptr);
  for (int round = 0; round < 2; ++round)
    for (int width = 1; width <= 150; width += 3)
      ASSERT_DOUBLE_EQ(bar->sizeThatFits({double(width), 10.0}).width(), std::min(width, 100)) << width;
}

TEST_F(LayoutTest, GeometryReaderBuildsWithTheOfferedSize) {
  TestHost host(GeometryReader([](GeometryProxy proxy) {
                  return Text(QString("%1x%2").arg(proxy.size().width()).arg(proxy.size().height()));
                }),
                {.size = {320, 240}});
  EXPECT_NE(host.text("320x240"), nullptr) << host.texts().join("|").toStdString();
}

// A resize rebuilds the content that read the offered size, and only lays
// out again the content that did not.
TEST_F(LayoutTest, AResizeRebuildsOnlyTheGeometryReaderContentThatReadTheSize) {
  struct Case {
    bool readsSize;
    QString shownAfter;
    bool evaluatedAgain;
  };
  for (const Case& c : {Case{true, "300", true}, Case{false, "fixed", false}}) {
    TestHost host(GeometryReader([reads = c.readsSize](GeometryProxy proxy) {
                    return Text(reads ? QString::number(proxy.size().width()) : QStringLiteral("fixed"))
                        .frame(FlexibleFrame{.maxWidth = infinity})
                        .id("content");
                  }),
                  {.size = {200, 100}});
    int evaluations = 0;
    host.runtime().onEvaluated = [&](const Node&) { ++evaluations; };
    host.resize({300, 100});
    EXPECT_NE(host.text(c.shownAfter), nullptr) << host.texts().join("|").toStdString();
    EXPECT_EQ(evaluations > 0, c.evaluatedAgain) << c.readsSize;
    EXPECT_DOUBLE_EQ(frameOf(host, "content").width(), 300);
  }
}

struct Pages {
  State<int> page{0};
  Element body() const {
    auto page = this->page;
    return VStack({TabView(page.binding(), {Element(Counter2{"p0"}), Element(Counter2{"p1"})})
                       .frame(FixedFrame{300, 100}),
                   Button("next", [page] { page.set(1 - *page); })});
  }
  struct Counter2 {
    QString name;
    State<int> n{0};
    Element body() const {
      auto n = this->n;
      return Button(name + " " + QString::number(*n), [n] { n.set(*n + 1); });
    }
  };
};

TEST_F(LayoutTest, APagedTabViewKeepsEveryPageAlive) {
  TestHost host(Pages{}, {.size = {300, 200}});
  host.tap("p0 0");
  EXPECT_EQ(host.text("p1 0"), nullptr) << "on a page not shown";
  EXPECT_FALSE(host.isHitTestable(host.tree().text("p1 0")));
  host.tap("next");
  EXPECT_TRUE(host.isHitTestable(host.text("p1 0")));
  host.tap("next");
  EXPECT_NE(host.text("p0 1"), nullptr);
}

TEST_F(LayoutTest, AGridFillsRowsOfEqualFlexibleColumns) {
  std::vector<int> cells{0, 1, 2, 3, 4};
  TestHost host(LazyVGrid({GridItem::flexible(), GridItem::flexible()}, 10,
                          {ForEach(
                              cells, [](int i) { return i; },
                              [](int) { return Element(Color::red).frame(FixedFrame{.height = 20}); })})
                    .frame(FixedFrame{.width = 210}),
                {.size = {210, 300}});
  EXPECT_DOUBLE_EQ(host.identity("1")->frame().left() - host.identity("0")->frame().left(), 110);
  EXPECT_DOUBLE_EQ(host.identity("2")->frame().top() - host.identity("0")->frame().top(), 30);
}

// A given ratio shapes views without a natural shape of their own, such as
// a hosted widget, which takes whatever it is offered.
TEST_F(LayoutTest, AnAspectRatioFitsOrFillsTheOfferAroundTheCentre) {
  struct Case {
    double ratio;
    ContentMode mode;
    QRectF expected;
  };
  const Case cases[] = {
      {1, ContentMode::fit, {50, 0, 200, 200}},
      {2, ContentMode::fit, {0, 25, 300, 150}},
      {1, ContentMode::fill, {0, -50, 300, 300}},
  };
  for (const Case& c : cases) {
    for (bool hosted : {false, true}) {
      Element content = hosted ? Hosted({.make = [] { return new QWidget; }}) : Element(Color::red);
      TestHost host(content.aspectRatio(c.ratio, c.mode).id("shaped").frame(FixedFrame{300, 200}),
                    {.size = {300, 200}});
      EXPECT_EQ(frameOf(host, "shaped"), c.expected) << c.ratio << " hosted " << hosted;
    }
  }
}

TEST_F(LayoutTest, ZIndexPutsAViewOnTopForHitTesting) {
  TestHost host(ZStack({Element(Color::blue).id("above").zIndex(1), Element(Color::red).id("below")}),
                {.size = {100, 100}});
  Node* hit = host.runtime().hitTest({50, 50});
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->parent()->key(), "above");
}

} // namespace
