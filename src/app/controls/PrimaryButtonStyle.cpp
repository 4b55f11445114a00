#include "controls/PrimaryButtonStyle.h"

ui::ButtonStyle PrimaryButtonStyle() {
  return ui::ButtonStyle::custom([](const ui::ButtonConfiguration& configuration) {
    return configuration.label.padding(5)
        .background(ui::Color::blue.opacity(0.2))
        .background(ui::Color::white)
        .foregroundColor(ui::Color::blue)
        .clipShape({ui::ShapeKind::roundedRectangle, 15});
  });
}
