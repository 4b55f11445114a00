#pragma once
// The application's own colours, beside the system colours of uikit::UIColor.

#include <QColor>

namespace UIColor {

// The ink of the drawing canvas's pen: RGB 00 00 8B, opaque. Made once.
const QColor& darkBlue();

} // namespace UIColor
