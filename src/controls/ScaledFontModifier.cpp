#include "controls/ScaledFontModifier.h"

ui::Element ScaledFontModifier::body(const ui::Element& content) const {
  return content.font(ui::Font::system(textSize, weight, design))
      .environmentSizeCategory(ui::ContentSizeCategory::large);
}

ui::Element scaledFont(const ui::Element& view, double textSize, ui::FontWeight weight, ui::FontDesign design) {
  return ScaledFontModifier{textSize, weight, design}.body(view);
}
