#include "controls/PrimaryButtonStyle.h"

#include "controls/Looks.h"

ui::Element PrimaryButtonStyle::makeBody(const ui::ButtonConfiguration& configuration) const {
  return looks::bluePill(configuration.label)
      .foregroundColor(ui::Color::blue)
      .scaleEffect(configuration.isPressed ? 0.95 : 1);
}

PrimaryButtonStyle::operator ui::ButtonStyle() const {
  return ui::ButtonStyle::custom([style = *this](const ui::ButtonConfiguration& configuration) {
    return style.makeBody(configuration);
  });
}
