#include "controls/UIColor.h"

namespace UIColor {

const QColor& darkBlue() {
  static const QColor color = QColor::fromRgbF(0, 0, 139.0f / 255, 1);
  return color;
}

} // namespace UIColor
