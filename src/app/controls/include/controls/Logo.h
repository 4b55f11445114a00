#pragma once
// The application's logo image: a white leaf on a rounded blue square, drawn
// once at 160 × 160 pixels (shown scaled to fit its frame).

#include <QImage>

const QImage& logoImage();
