#pragma once
// The application's image assets, drawn once: "logo", a white leaf on a
// rounded blue square at 160 × 160 pixels; "sleep", the AI asleep, a pale
// crescent moon on a rounded night-blue square at 160 × 160 pixels; and
// "blue", a blue gradient at 256 × 256 pixels that stands in for a photo that
// is loading or missing. All are shown scaled to their frames.

#include <QImage>

class QPainter;

const QImage& logoImage();
// The logo painted into the square from the origin to (side, side), at any
// resolution (the icons of the desktop's launcher are made from it).
void paintLogo(QPainter& painter, double side);
const QImage& sleepImage();
const QImage& blueImage();
