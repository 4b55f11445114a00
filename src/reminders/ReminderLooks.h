#pragma once
// The looks the reminder views share: the rounded font and the white pill
// behind a list's buttons.

#include "ui/Element.h"

namespace reminderlooks {

inline ui::Font rounded(ui::Font font = ui::Font::body) { return font.design(ui::FontDesign::rounded); }

inline ui::Element groupedPill(ui::Element button) {
  return button.padding(5)
      .background(ui::Color::systemGroupedBackground)
      .background(ui::Color::white)
      .cornerRadius(15);
}

} // namespace reminderlooks
