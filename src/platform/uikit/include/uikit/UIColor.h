#pragma once
// The system colours the screens name, in their light-appearance values (the
// program forces the light appearance).

#include <QColor>

namespace uikit::UIColor {

inline QColor black() { return QColor(0, 0, 0); }
inline QColor white() { return QColor(255, 255, 255); }
inline QColor clear() { return QColor(0, 0, 0, 0); }
inline QColor gray() { return QColor::fromRgbF(0.5, 0.5, 0.5); }
inline QColor lightGray() { return QColor::fromRgbF(2.0 / 3, 2.0 / 3, 2.0 / 3); }
inline QColor darkGray() { return QColor::fromRgbF(1.0 / 3, 1.0 / 3, 1.0 / 3); }
inline QColor systemBlue() { return QColor(0, 122, 255); }
inline QColor systemRed() { return QColor(255, 59, 48); }
inline QColor systemGreen() { return QColor(52, 199, 89); }
inline QColor systemOrange() { return QColor(255, 149, 0); }
inline QColor systemYellow() { return QColor(255, 204, 0); }
inline QColor systemGray() { return QColor(142, 142, 147); }
inline QColor label() { return black(); }
inline QColor secondaryLabel() { return QColor(60, 60, 67, 153); }
inline QColor systemBackground() { return white(); }
inline QColor systemGroupedBackground() { return QColor(242, 242, 247); }
inline QColor secondarySystemGroupedBackground() { return white(); }

} // namespace uikit::UIColor
