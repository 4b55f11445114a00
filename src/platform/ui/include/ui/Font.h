#pragma once
// Fonts as the screens name them: a text style (large title to caption2) or a
// fixed size, a weight and a design. Sizes are the platform's point sizes.
// Each design has one family, loaded from the files of its Debian package
// whatever the machine's own fonts are: standard Inter, rounded Comfortaa,
// monospaced DejaVu Sans Mono, serif DejaVu Serif. Text styles follow the
// text size the user chose (the content size category of the environment);
// fixed sizes do not.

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
  std::optional<double> fixedSize = std::nullopt;
  std::optional<FontWeight> fontWeight = std::nullopt; // unset: the style's own weight
  FontDesign fontDesign = FontDesign::standard;
  bool isItalic = false;

  static constexpr Font system(TextStyle style, FontDesign design = FontDesign::standard) {
    return {.style = style, .fontDesign = design};
  }
  static constexpr Font system(double size, FontWeight weight = FontWeight::regular,
                               FontDesign design = FontDesign::standard) {
    return {.fixedSize = size, .fontWeight = weight, .fontDesign = design};
  }
  constexpr Font weight(FontWeight w) const { return {style, fixedSize, w, fontDesign, isItalic}; }
  constexpr Font bold() const { return weight(FontWeight::bold); }
  constexpr Font italic() const { return {style, fixedSize, fontWeight, fontDesign, true}; }
  constexpr Font design(FontDesign d) const { return {style, fixedSize, fontWeight, d, isItalic}; }
  constexpr Font monospaced() const { return design(FontDesign::monospaced); }

  double pointSize(ContentSizeCategory category = ContentSizeCategory::large) const;
  FontWeight resolvedWeight() const;
  // The Qt font to measure and draw with (cached per distinct font).
  const QFont& qfont(ContentSizeCategory category = ContentSizeCategory::large) const;
  bool operator==(const Font&) const = default;

  static const Font largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote,
      caption, caption2;
};

// Constant expressions, so a value at file scope in any other file may be made from them.
inline constexpr Font Font::largeTitle = Font::system(TextStyle::largeTitle);
inline constexpr Font Font::title = Font::system(TextStyle::title);
inline constexpr Font Font::title2 = Font::system(TextStyle::title2);
inline constexpr Font Font::title3 = Font::system(TextStyle::title3);
inline constexpr Font Font::headline = Font::system(TextStyle::headline);
inline constexpr Font Font::body = Font::system(TextStyle::body);
inline constexpr Font Font::callout = Font::system(TextStyle::callout);
inline constexpr Font Font::subheadline = Font::system(TextStyle::subheadline);
inline constexpr Font Font::footnote = Font::system(TextStyle::footnote);
inline constexpr Font Font::caption = Font::system(TextStyle::caption);
inline constexpr Font Font::caption2 = Font::system(TextStyle::caption2);

} // namespace ui
