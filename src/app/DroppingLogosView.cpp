#include "app/DroppingLogosView.h"

ui::Element DroppingLogosView::body() const {
  return ui::VStack({ui::Text("")})
      .frame(ui::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
      .background(ui::Color::blue.opacity(0.2))
      .background(ui::Color::white);
}
