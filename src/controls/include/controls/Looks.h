#pragma once
// The looks the screens share: the rounded font, blue symbols, the
// application's logo, the pill behind buttons and tags (5 points of padding
// on a fill, corners rounded by 15), the blue-on-blue button, the grouped
// card, and the colour a mode's or topic's text form names.

#include "entrytext/AiConversation.h"
#include "ui/Views.h"

#include <QString>

#include <functional>

namespace looks {

// `font` (or the text style's font) in the rounded design.
ui::Font rounded(ui::Font font = ui::Font::body);
ui::Font rounded(ui::TextStyle style);

// The symbol `name` in blue, in the surrounding font or in `font`.
ui::Element blueSymbol(const QString& name);
ui::Element blueSymbol(const QString& name, const ui::Font& font);

// The logo scaled to fit `side` × `side`, its corners rounded by `radius`.
ui::Element logo(double side = 40, double radius = 12);

// `content` padded by 5 on `fill`, corners rounded by 15.
ui::Element pill(const ui::Element& content, const ui::Color& fill);
// The same with `fill` laid over white, so a translucent fill looks alike
// on every backdrop.
ui::Element pillOverWhite(const ui::Element& content, const ui::Color& fill);
// The blue-on-blue pill: blue at 0.2 over white.
ui::Element bluePill(const ui::Element& content);
// The gray pill: the grouped background over white.
ui::Element groupedPill(const ui::Element& content);
// A plain button whose label sits on the blue-on-blue pill, so the whole
// pill takes the tap.
ui::Element blueButton(std::function<void()> action, const ui::Element& label);

// The grouped card: `content` padded by 10 on the grouped background at
// `opacity`, laid over white unless said otherwise, its corners rounded by
// 15. The space around it is the caller's.
struct CardGround {
  double opacity = 0.6;
  bool whiteUnderlay = true;
};
ui::Element groupedCard(const ui::Element& content, CardGround ground = {});

// The colour a mode's or topic's text form names.
ui::Color uiColor(SystemColor color);

} // namespace looks
