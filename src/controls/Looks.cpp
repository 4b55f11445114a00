#include "controls/Looks.h"

#include "controls/Logo.h"

using namespace ui;

namespace looks {

Font rounded(Font font) { return font.design(FontDesign::rounded); }

Font rounded(TextStyle style) { return Font::system(style, FontDesign::rounded); }

Element blueSymbol(const QString& name) { return SymbolImage(name).foregroundColor(Color::blue); }

Element blueSymbol(const QString& name, const Font& font) { return blueSymbol(name).font(font); }

Element logo(double side, double radius) {
  return Image(logoImage())
      .resizable()
      .scaledToFit()
      .clipShape({ShapeKind::roundedRectangle, radius})
      .frame(FixedFrame{.width = side, .height = side});
}

Element pill(const Element& content, const Color& fill) {
  return content.padding(5).background(fill).cornerRadius(15);
}

Element pillOverWhite(const Element& content, const Color& fill) {
  return content.padding(5).background(fill).background(Color::white).cornerRadius(15);
}

Element bluePill(const Element& content) { return pillOverWhite(content, Color::blue.opacity(0.2)); }

Element groupedPill(const Element& content) { return pillOverWhite(content, Color::systemGroupedBackground); }

Element blueButton(std::function<void()> action, const Element& label) {
  return Button(std::move(action), bluePill(label)).buttonStyle(ButtonStyle::plain());
}

Element groupedCard(const Element& content, CardGround ground) {
  Element card = content.padding(10).background(Color::systemGroupedBackground.opacity(ground.opacity));
  if (ground.whiteUnderlay) card = card.background(Color::white);
  return card.cornerRadius(15);
}

Color uiColor(SystemColor color) {
  switch (color) {
  case SystemColor::blue:
    return Color::blue;
  case SystemColor::red:
    return Color::red;
  case SystemColor::orange:
    return Color::orange;
  case SystemColor::green:
    return Color::green;
  case SystemColor::yellow:
    return Color::yellow;
  case SystemColor::clear:
    return Color::clear;
  }
  return Color::clear;
}

} // namespace looks
