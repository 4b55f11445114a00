#include "placeholders/Placeholders.h"

ui::Element placeholderBody(const QString& identity, std::optional<double> height) {
  const ui::Element place = ui::Element(ui::Color::clear);
  if (height)
    return place.frame(ui::FlexibleFrame{.maxWidth = ui::infinity}).frame(ui::FixedFrame{.height = height}).id(identity);
  return place.frame(ui::FlexibleFrame{.maxWidth = ui::infinity, .maxHeight = ui::infinity}).id(identity);
}
