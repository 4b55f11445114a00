#pragma once
// Light-blue rounded buttons: the label padded by 5, blue at opacity 0.2 over
// white, blue text, corner radius 15; shown at 95 % about its centre while
// pressed. Given to a button as `.buttonStyle(PrimaryButtonStyle())`.

#include "ui/Views.h"

struct PrimaryButtonStyle {
  ui::Element makeBody(const ui::ButtonConfiguration& configuration) const;

  operator ui::ButtonStyle() const;
};
