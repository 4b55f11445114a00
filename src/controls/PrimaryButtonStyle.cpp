#include "controls/PrimaryButtonStyle.h"

ui::Element PrimaryButtonStyle::makeBody(const ui::ButtonConfiguration& configuration) const {
  return configuration.label.padding(5)
      .background(ui::Color::blue.opacity(0.2))
      .background(ui::Color::white)
      .foregroundColor(ui::Color::blue)
      .clipShape({ui::ShapeKind::roundedRectangle, 15})
      .scaleEffect(configuration.isPressed ? 0.95 : 1);
}

PrimaryButtonStyle::operator ui::ButtonStyle() const {
  return ui::ButtonStyle::custom([style = *this](const ui::ButtonConfiguration& configuration) {
    return style.makeBody(configuration);
  });
}
