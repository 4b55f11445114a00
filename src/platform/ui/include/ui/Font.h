#pragma once
// Fonts as the screens name them: a text style (large title to caption2) or a
// fixed size, a weight and a design. Sizes are the platform's point sizes;
// the rounded design is Comfortaa, monospaced the system's fixed font. Text
// styles follow the text size the user chose (the content size category of
// the environment); fixed sizes do not.

#include <QFont>

#include <optional>

namespace ui {

enum class TextStyle {
  largeTitle,
  title,
  title2,
  title3,
  headline,
  body,
  callout,
  subheadline,
  footnote,
  caption,
  caption2
};
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class FontDesign { standard, rounded, monospaced, serif };
// The user's text size. At `large`, the default, text styles have their listed
// sizes; each step below is one point less (down to 11), each step above two
// points more.
enum class ContentSizeCategory {
  extraSmall,
  small,
  medium,
  large,
  extraLarge,
  extraExtraLarge,
  extraExtraExtraLarge
};

struct Font {
  TextStyle style = TextStyle::body;
  std::optional<double> fixedSize;
  std::optional<FontWeight> fontWeight; // unset: the style's own weight
  FontDesign fontDesign = FontDesign::standard;
  bool isItalic = false;

  static Font system(TextStyle style, FontDesign design = FontDesign::standard);
  static Font system(double size, FontWeight weight = FontWeight::regular,
                     FontDesign design = FontDesign::standard);
  Font weight(FontWeight w) const;
  Font bold() const { return weight(FontWeight::bold); }
  Font italic() const;
  Font design(FontDesign d) const;
  Font monospaced() const { return design(FontDesign::monospaced); }

  double pointSize(ContentSizeCategory category = ContentSizeCategory::large) const;
  FontWeight resolvedWeight() const;
  // The Qt font to measure and draw with (cached per distinct font).
  const QFont& qfont(ContentSizeCategory category = ContentSizeCategory::large) const;
  bool operator==(const Font&) const = default;

  static const Font largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote,
      caption, caption2;
};

} // namespace ui
