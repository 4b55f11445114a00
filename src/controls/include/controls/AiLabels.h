#pragma once
// The mode badges of a text's AI conversations: one badge per mode code the
// text contains (anywhere, case-sensitive), one above the other in mode
// order, each its gray symbols on the mode's tint at 0.2 over white. The
// entry editor and both entry cards show them.

#include "ui/Views.h"

#include <QString>

ui::Element AiLabels(const QString& text);
