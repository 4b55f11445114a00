#pragma once
// The application's image assets, drawn once: "logo", a white leaf on a
// rounded blue square at 160 × 160 pixels, and "blue", a blue gradient at
// 256 × 256 pixels that stands in for a photo that is loading or missing.
// Both are shown scaled to their frames.

#include <QImage>

const QImage& logoImage();
const QImage& blueImage();
