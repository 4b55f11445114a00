#pragma once
// A fixed-size system font that ignores the user's text size: the content
// gets the font and the default text size (large), so text styles inside it
// resolve at their default sizes too.

#include "ui/Views.h"

struct ScaledFontModifier {
  double textSize = 17;
  ui::FontWeight weight = ui::FontWeight::regular;
  ui::FontDesign design = ui::FontDesign::standard;

  ui::Element body(const ui::Element& content) const;
};

ui::Element scaledFont(const ui::Element& view, double textSize, ui::FontWeight weight = ui::FontWeight::regular,
                       ui::FontDesign design = ui::FontDesign::standard);
