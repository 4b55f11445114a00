#pragma once
// Colours as the screens name them: the light-mode system colours and
// opacities. A colour is also a view that fills the space it is offered.
//
// The named colours are constant expressions, so a value at file scope in any
// other file may be made from them.

#include <QColor>

namespace ui {

struct Color {
  QColor value;

  constexpr Color() = default;
  constexpr explicit Color(QColor color) : value(color) {}
  // Channels 0-255 and an alpha of 0-1: the colour QColor::fromRgbF gives for
  // the same fractions, with 16 bits per channel.
  static constexpr Color rgb(int red, int green, int blue, double alpha = 1) {
    const auto channel = [](int value) { return ushort(value * 0x101); };
    const auto alpha16 = ushort(float(alpha) * float(USHRT_MAX) + 0.5f);
    return Color(QColor(QColor::Rgb, alpha16, channel(red), channel(green), channel(blue)));
  }
  Color opacity(double factor) const {
    QColor c = value;
    c.setAlphaF(c.alphaF() * factor);
    return Color(c);
  }
  bool operator==(const Color& other) const { return value == other.value; }

  static const Color blue, gray, red, orange, yellow, green, purple, pink, black, white, clear;
  static const Color primary, secondary, systemGroupedBackground, secondarySystemGroupedBackground,
      systemBackground, separator, accentColor, systemGray6;
};

inline constexpr Color Color::blue = Color::rgb(0, 122, 255);
inline constexpr Color Color::gray = Color::rgb(142, 142, 147);
inline constexpr Color Color::red = Color::rgb(255, 59, 48);
inline constexpr Color Color::orange = Color::rgb(255, 149, 0);
inline constexpr Color Color::yellow = Color::rgb(255, 204, 0);
inline constexpr Color Color::green = Color::rgb(52, 199, 89);
inline constexpr Color Color::purple = Color::rgb(175, 82, 222);
inline constexpr Color Color::pink = Color::rgb(255, 45, 85);
inline constexpr Color Color::black = Color::rgb(0, 0, 0);
inline constexpr Color Color::white = Color::rgb(255, 255, 255);
inline constexpr Color Color::clear = Color::rgb(0, 0, 0, 0);
inline constexpr Color Color::primary = Color::rgb(0, 0, 0);
inline constexpr Color Color::secondary = Color::rgb(60, 60, 67, 0.6);
inline constexpr Color Color::systemGroupedBackground = Color::rgb(242, 242, 247);
inline constexpr Color Color::secondarySystemGroupedBackground = Color::rgb(255, 255, 255);
inline constexpr Color Color::systemBackground = Color::rgb(255, 255, 255);
inline constexpr Color Color::separator = Color::rgb(60, 60, 67, 0.29);
inline constexpr Color Color::accentColor = Color::blue;
inline constexpr Color Color::systemGray6 = Color::rgb(242, 242, 247);

} // namespace ui
