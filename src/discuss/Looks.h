#pragma once
// The Discuss screen's cards: padded content on a first fill over white,
// clipped to radius 15; its pills and fonts are the shared looks.

#include "controls/Looks.h"
#include "ui/Views.h"

namespace discusslooks {

inline const ui::Color groupedFill = ui::Color::systemGroupedBackground.opacity(0.6);
inline const ui::Color lightFill = ui::Color::blue.opacity(0.2);
inline const ui::Font rounded = looks::rounded();

inline ui::Element filled(const ui::Element& content, double padding, const ui::Color& fill) {
  return content.padding(padding)
      .background(ui::ZStack({ui::Color::white, fill}))
      .clipShape(ui::Shape{ui::ShapeKind::roundedRectangle, 15});
}

// A card: padding 10 on the grouped fill at opacity 0.6.
inline ui::Element card(const ui::Element& content) { return filled(content, 10, groupedFill); }

inline ui::Element plainButton(std::function<void()> action, const ui::Element& label) {
  return ui::Button(std::move(action), label).buttonStyle(ui::ButtonStyle::plain());
}

} // namespace discusslooks
