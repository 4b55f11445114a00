#include "placeholders/Placeholders.h"

ui::Element placeholderBody(const QString& identity) {
  return ui::Element(ui::Color::clear)
      .frame(ui::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
      .id(identity);
}
