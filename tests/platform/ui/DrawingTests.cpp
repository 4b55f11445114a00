// What the renderer draws and the test host reports: the colour of text
// runs, scale effects (drawing and hit testing) and shapes rounded at some
// corners.
#include "ui/HostingWidget.h"
#include "ui/TestHost.h"

#include "ui/Views.h"

#include "foundation/Clock.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <gmock/gmock.h>

using namespace ui;

namespace {

struct DrawingTest : testing::Test {
  foundation::ManualClock clock;

  static bool drawsColour(const QImage& image, const QRectF& within, const QColor& colour) {
    QRect area = within.toAlignedRect().intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (image.pixelColor(x, y) == colour) return true;
    return false;
  }
};

struct TextColourCase {
  const char* name;
  std::function<Element()> make;
  Color expected;
};

class TextColourTest : public DrawingTest, public testing::WithParamInterface<TextColourCase> {};

TEST_P(TextColourTest, TheHostReportsTheColourTheTextIsDrawnIn) {
  auto& param = GetParam();
  TestHost host(VStack({param.make()}).font(Font::system(48, FontWeight::black)), {.size = {400, 100}});
  Node* text = host.textContaining("M");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(host.color(text), param.expected.value);
  EXPECT_TRUE(drawsColour(host.render(), text->frame(), param.expected.value));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TextColourTest,
    testing::Values(
        TextColourCase{"own", [] { return Text("MM").foregroundColor(Color::red); }, Color::red},
        TextColourCase{"environment", [] { return VStack({Text("MM")}).foregroundColor(Color::green); },
                       Color::green},
        TextColourCase{
            "firstOfRuns",
            [] { return Text("MM").foregroundColor(Color::red) + Text("ii").foregroundColor(Color::blue); },
            Color::red},
        TextColourCase{
            "firstRunStyledLater",
            [] {
              return (Text("MM") + Text("ii").foregroundColor(Color::blue)).foregroundColor(Color::orange);
            },
            Color::orange},
        TextColourCase{"firstRunFromEnvironment",
                       [] {
                         return VStack({Text("MM") + Text("ii").foregroundColor(Color::blue)})
                             .foregroundColor(Color::purple);
                       },
                       Color::purple}),
    [](const auto& info) { return std::string(info.param.name); });

// A row with no room left for its text: the word stays whole on one line
// (the row runs over its frame), never its letters one under another.
TEST_F(DrawingTest, ATextWithoutRoomInItsRowKeepsItsWordOnOneLine) {
  TestHost host(VStack(HorizontalAlignment::center, 0,
                       {HStack(VerticalAlignment::top, 0,
                               {Element(Color::white).frame(FixedFrame{.width = 150, .height = 20}),
                                Text("Sat").font(Font::system(20, FontWeight::black)).id("squeezed"),
                                Element(Color::white).frame(FixedFrame{.width = 150, .height = 20})}),
                        Spacer()}),
                {.size = {300, 140}});
  const Node* text = host.tree().identity("squeezed");
  ASSERT_NE(text, nullptr);
  const QFontMetricsF metrics(Font::system(20, FontWeight::black).qfont());
  EXPECT_DOUBLE_EQ(text->frame().width(), std::ceil(metrics.horizontalAdvance("Sat")));
  EXPECT_DOUBLE_EQ(text->frame().height(), std::ceil(metrics.height()));
}

struct ScaleCase {
  const char* name;
  double x, y;
  Alignment anchor;
  QPointF drawn, notDrawn; // in a 100 x 100 square at (50, 50)
};

class ScaleEffectTest : public DrawingTest, public testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleEffectTest, TheSquareIsDrawnAndHitScaledAboutItsAnchorInItsUnscaledFrame) {
  auto& param = GetParam();
  auto taps = std::make_shared<int>(0);
  TestHost host(ZStack({Element(Color::red)
                            .frame(FixedFrame{100, 100})
                            .onTapGesture([taps] { ++*taps; })
                            .scaleEffect(param.x, param.y, param.anchor)
                            .id("square")}),
                {.size = {200, 200}});
  EXPECT_EQ(host.identity("square")->frame(), QRectF(50, 50, 100, 100)) << "layout ignores the effect";
  QImage image = host.render();
  EXPECT_EQ(image.pixelColor(param.drawn.toPoint()), Color::red.value);
  EXPECT_EQ(image.pixelColor(param.notDrawn.toPoint()), QColor(Qt::white));
  EXPECT_FALSE(host.tapAt(param.notDrawn));
  EXPECT_TRUE(host.tapAt(param.drawn));
  EXPECT_EQ(*taps, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Effects, ScaleEffectTest,
    testing::Values(ScaleCase{"pressedAboutCentre", 0.95, 0.95, Alignment::center, {53, 100}, {51, 100}},
                    ScaleCase{"halfAboutTopLeading", 0.5, 0.5, Alignment::topLeading, {55, 55}, {140, 140}},
                    ScaleCase{"widthOnlyAboutTrailing", 0.5, 1, Alignment::trailing, {145, 60}, {60, 60}},
                    ScaleCase{"doubledBeyondTheFrame", 2, 2, Alignment::topLeading, {180, 180}, {40, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawingTest, AButtonStyleScalesItsLabelWhilePressed) {
  ButtonStyle pressedSmaller{[](const ButtonConfiguration& configuration) {
    return configuration.label.scaleEffect(configuration.isPressed ? 0.5 : 1);
  }};
  HostingWidget widget(
      Button([] {}, Element(Color::red).frame(FixedFrame{100, 100})).buttonStyle(pressedSmaller));
  widget.resize(200, 200);
  widget.show();
  clock.runUntilIdle();
  EXPECT_EQ(widget.renderToImage(1).pixelColor(55, 55), Color::red.value);
  QPointF centre(100, 100);
  QMouseEvent press(QEvent::MouseButtonPress, centre, widget.mapToGlobal(centre), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &press);
  clock.runUntilIdle();
  QImage pressed = widget.renderToImage(1);
  EXPECT_EQ(pressed.pixelColor(55, 55), QColor(Qt::white));
  EXPECT_EQ(pressed.pixelColor(100, 100), Color::red.value);
}

// Each way of drawing a 100 x 100 red square rounded at some corners.
struct RoundedUse {
  const char* name;
  std::function<Element(RoundedCorner)> make;
};
const RoundedUse roundedUses[] = {
    {"fill", [](RoundedCorner shape) { return shape.fill(Color::red); }},
    {"clipShape", [](RoundedCorner shape) { return Element(Color::red).clipShape(shape); }},
    {"background",
     [](RoundedCorner shape) { return Element(Color::clear).background(shape.fill(Color::red)); }},
};

TEST_F(DrawingTest, ARoundedCornerShapeRoundsOnlyTheChosenCorners) {
  struct Case {
    Corners corners;
    bool topLeading, topTrailing, bottomLeading, bottomTrailing;
  };
  const Case cases[] = {
      {Corner::topLeading | Corner::topTrailing, true, true, false, false},
      {Corner::bottomTrailing, false, false, false, true},
      {Corner::topLeading | Corner::bottomLeading, true, false, true, false},
      {allCorners, true, true, true, true},
  };
  for (auto& use : roundedUses)
    for (auto& c : cases) {
      TestHost host(ZStack({use.make(RoundedCorner(30, c.corners)).frame(FixedFrame{100, 100})}),
                    {.size = {100, 100}});
      QImage image = host.render();
      auto square = [&](int x, int y) { return image.pixelColor(x, y) == Color::red.value; };
      SCOPED_TRACE(testing::Message() << use.name << " corners " << c.corners.bits);
      EXPECT_EQ(square(2, 2), !c.topLeading);
      EXPECT_EQ(square(97, 2), !c.topTrailing);
      EXPECT_EQ(square(2, 97), !c.bottomLeading);
      EXPECT_EQ(square(97, 97), !c.bottomTrailing);
      EXPECT_TRUE(square(50, 2) && square(2, 50) && square(50, 50)) << "edges between corners stay straight";
    }
}

// A text shown again after its words, runs, paragraphs, font, colour, line
// limit, alignment, text size or width changed draws and measures exactly as
// the same text drawn afresh: nothing kept from an earlier pass shows. A
// second text with the same words at another width shares what was laid out.
struct Shown : ObservableObject {
  Published<QString> words;
  Published<int> blueFrom{-1}; // the words from there on in blue; -1: one run
  Published<bool> large{false};
  Published<bool> red{false};
  Published<int> lines{0}; // 0: no limit
  Published<bool> centred{false};
  Published<bool> largerType{false};
  Published<int> redraws{0};
};

Element shownWords(const Shown& shown) {
  const QString words = shown.words.get();
  const int from = shown.blueFrom.get();
  if (from < 0) return Text(words);
  return Text(words.left(from)) + Text(words.mid(from)).foregroundColor(Color::blue);
}

Element shownText(const Shown& shown) {
  return VStack({shownWords(shown).id("text"), shownWords(shown).frame(FixedFrame{.width = 120}).id("twin"),
                 Spacer()})
      .font(shown.large.get() ? Font::title : Font::body)
      .foregroundColor(shown.red.get() ? Color::red : Color::primary)
      .lineLimit(shown.lines.get() ? std::optional<int>(shown.lines.get()) : std::nullopt)
      .multilineTextAlignment(shown.centred.get() ? TextAlignment::center : TextAlignment::leading)
      .environmentSizeCategory(shown.largerType.get() ? ContentSizeCategory::extraLarge
                                                      : ContentSizeCategory::large);
}

struct ShownTextView {
  ObservedObject<Shown> model;
  Element body() const {
    (void)*model->redraws; // read only to run the body again
    return shownText(*model);
  }
};

TEST_F(DrawingTest, ATextChangedBetweenPassesDrawsAndMeasuresAsAFreshOne) {
  const QString first = "The quick brown fox jumps over the lazy dog by the river bank";
  const QString second = "Pack my box with five dozen liquor jugs before the long winter";
  auto shown = std::make_shared<Shown>();
  shown->words = first;
  QSizeF size{220, 400};
  TestHost host(ShownTextView{shown}, {.size = size});
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"same words again", [&] { shown->redraws = shown->redraws.get() + 1; }},
      {"words", [&] { shown->words = second; }},
      {"font", [&] { shown->large = true; }},
      {"colour", [&] { shown->red = true; }},
      {"line limit", [&] { shown->lines = 2; }},
      {"width",
       [&] {
         size = {160, 400};
       }},
      {"earlier words", [&] { shown->words = first; }},
      {"no limit, body font", [&] { shown->lines = 0, shown->large = false; }},
      {"wider again",
       [&] {
         size = {220, 400};
       }},
      {"the end of the words in blue", [&] { shown->blueFrom = 20; }},
      {"the same letters, blue from elsewhere", [&] { shown->blueFrom = 35; }},
      {"one run again", [&] { shown->blueFrom = -1; }},
      {"centred", [&] { shown->centred = true; }},
      {"larger text size", [&] { shown->largerType = true; }},
      {"leading, usual size, three lines",
       [&] { shown->centred = false, shown->largerType = false, shown->lines = 3; }},
      {"two paragraphs, no limit", [&] { shown->words = first + "\n" + second, shown->lines = 0; }},
      {"the second paragraph changed", [&] { shown->words = first + "\n" + second.left(30); }},
      {"blue across the paragraphs", [&] { shown->blueFrom = 50; }},
      {"a blank line and a line feed at the end",
       [&] { shown->words = first + "\n\n" + second + "\n", shown->blueFrom = -1; }},
      {"a limit ending with the first paragraph",
       [&] { shown->words = "Short line\n" + second, shown->lines = 1; }},
      {"a limit inside the second paragraph", [&] { shown->lines = 2; }},
      {"right-to-left paragraphs",
       [&] {
         shown->words =
             QString::fromUtf8("שלום עולם, זו שורה ארוכה למדי\nhello world and more words\nעוד שורה");
         shown->lines = 0;
       }},
  };
  for (const Step& step : steps) {
    step.change();
    host.resize(size);
    host.settle();
    TestHost fresh(shownText(*shown), {.size = size});
    for (const char* identity : {"text", "twin"}) {
      Node* text = host.tree().identity(identity);
      Node* expected = fresh.tree().identity(identity);
      ASSERT_TRUE(text && expected) << step.what << ", " << identity;
      EXPECT_EQ(text->frame(), expected->frame()) << step.what << ", " << identity;
      EXPECT_GT(text->frame().height(), shown->lines.get() == 1 ? 10 : 20) << step.what << ", " << identity;
    }
    EXPECT_TRUE(host.render() == fresh.render()) << step.what;
  }
}

} // namespace
