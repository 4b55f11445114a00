// Fixed-size fonts that keep their size when the user picks a larger text
// size, while text styles outside them grow.
#include "controls/ScaledFontModifier.h"

#include "foundation/Clock.h"
#include "ui/TestHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ui::ContentSizeCategory;
using ui::Font;
using ui::FontDesign;
using ui::FontWeight;
using ui::Text;
using ui::TextStyle;

struct FontCase {
  const char* name;
  std::function<ui::Element()> make; // shows the text "Sample"
  std::function<QFont()> expected;
};
void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class ScaledFontUnderLargerText : public testing::TestWithParam<FontCase> {};

TEST_P(ScaledFontUnderLargerText, ResolvesTheTextAt) {
  foundation::ManualClock clock;
  ui::TestHost host(ui::VStack({GetParam().make()}).environmentSizeCategory(ContentSizeCategory::extraExtraLarge));
  host.settle();
  const ui::Node* text = host.text("Sample");
  ASSERT_NE(text, nullptr);
  const QFont font = host.font(text);
  EXPECT_EQ(font, GetParam().expected()) << font.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ScaledFontUnderLargerText,
    testing::Values(
        FontCase{"aTextStyleOutsideGrows", [] { return Text("Sample").font(Font::body); },
                 [] { return Font::system(21).qfont(); }},
        FontCase{"theFixedSize", [] { return scaledFont(Text("Sample"), 14); },
                 [] { return Font::system(14).qfont(); }},
        FontCase{"theFixedSizeWithWeightAndDesign",
                 [] { return scaledFont(Text("Sample"), 14, FontWeight::bold, FontDesign::rounded); },
                 [] { return Font::system(14, FontWeight::bold, FontDesign::rounded).qfont(); }},
        FontCase{"theFixedSizeInAStack", [] { return scaledFont(ui::VStack({Text("Sample")}), 14); },
                 [] { return Font::system(14).qfont(); }},
        FontCase{"aTextStyleInsideAtItsDefaultSize",
                 [] { return scaledFont(ui::VStack({Text("Sample").font(Font::body)}), 14); },
                 [] { return Font::system(17).qfont(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ContentSizeCategoryTest, TextStylesShrinkByOnePointAndGrowByTwoPerStep) {
  EXPECT_EQ(Font::body.pointSize(), 17);
  EXPECT_EQ(Font::body.pointSize(ContentSizeCategory::extraSmall), 14);
  EXPECT_EQ(Font::caption2.pointSize(ContentSizeCategory::extraSmall), 11) << "no smaller than 11";
  EXPECT_EQ(Font::body.pointSize(ContentSizeCategory::extraExtraExtraLarge), 23);
  EXPECT_EQ(Font::system(14).pointSize(ContentSizeCategory::extraExtraExtraLarge), 14) << "fixed sizes stay";
}

} // namespace
