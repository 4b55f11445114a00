#pragma once
// Colours as the screens name them: the light-mode system colours and
// opacities. A colour is also a view that fills the space it is offered.

#include <QColor>

namespace ui {

struct Color {
  QColor value;

  Color() = default;
  explicit Color(QColor color) : value(color) {}
  static Color rgb(int red, int green, int blue, double alpha = 1) {
    return Color(QColor::fromRgbF(red / 255.0, green / 255.0, blue / 255.0, alpha));
  }
  Color opacity(double factor) const {
    QColor c = value;
    c.setAlphaF(c.alphaF() * factor);
    return Color(c);
  }
  bool operator==(const Color& other) const { return value == other.value; }

  static const Color blue, gray, red, orange, yellow, green, purple, pink, black, white, clear;
  static const Color primary, secondary, systemGroupedBackground, secondarySystemGroupedBackground,
      systemBackground, separator, accentColor;
};

} // namespace ui
