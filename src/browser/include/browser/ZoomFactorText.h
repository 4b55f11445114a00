#pragma once
// The zoom factor as written into the pages' zoom scripts.

#include <QString>

// The shortest decimal that reads back to the same value, always with a
// fraction: "1.0", "1.25".
QString zoomFactorText(double scale);
