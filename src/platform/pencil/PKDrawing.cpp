/*
 * Keeps strokes in the order they were added, measures the area they ink and renders them to an
 * image. Adding a stroke gives a new drawing and leaves the old one unchanged.
 */
#include "pencil/PKDrawing.h"

#include <QPainter>

#include <cmath>

namespace pencil {

PKDrawing PKDrawing::appending(const PKStroke& stroke) const {
  PKDrawing longer = *this;
  longer.strokes_.append(stroke);
  return longer;
}

QRectF PKDrawing::bounds() const {
  QRectF inked;
  // Erasing strokes add no area, and ink they cover still counts.
  for (const PKStroke& stroke : strokes_)
    if (stroke.kind == PKStroke::Kind::ink) inked |= stroke.renderBounds();
  return inked;
}

QImage PKDrawing::image(const QRectF& rect, double scale) const {
  // Written this way, the test also refuses a NaN scale.
  if (rect.isEmpty() || !(scale > 0)) return {};
  // Rounds up to keep a partly covered last pixel: a width of 10.2 at scale 2 gives 21.
  const QSize pixels(static_cast<int>(std::ceil(rect.width() * scale)),
                     static_cast<int>(std::ceil(rect.height() * scale)));
  QImage rendered(pixels, QImage::Format_ARGB32_Premultiplied);
  if (rendered.isNull()) return {};
  rendered.fill(Qt::transparent);
  {
    QPainter painter(&rendered);
    painter.scale(scale, scale);
    painter.translate(-rect.topLeft());
    paint(painter);
  }
  // Set only after painting, since the painter would otherwise apply the ratio on top of its own
  // scale.
  rendered.setDevicePixelRatio(scale);
  return rendered;
}

void PKDrawing::paint(QPainter& painter) const {
  for (const PKStroke& stroke : strokes_) stroke.paint(painter);
}

} // namespace pencil
