#pragma once
// A drawing as a value: its strokes in the order they were drawn. Copies are
// cheap (the stroke list is shared until changed). PKDrawing() is the empty
// drawing, which clears a canvas.

#include "pencil/PKStroke.h"

#include <QImage>
#include <QList>

namespace pencil {

class PKDrawing {
public:
  PKDrawing() = default;
  explicit PKDrawing(QList<PKStroke> strokes) : strokes_(std::move(strokes)) {}

  const QList<PKStroke>& strokes() const { return strokes_; }
  PKDrawing appending(const PKStroke& stroke) const;
  // The area the ink covers; empty for a drawing without ink.
  QRectF bounds() const;

  // The part of the drawing inside `rect` (canvas points) on a transparent
  // background, `scale` pixels per point (the image's device pixel ratio).
  // A null image for an empty rectangle or a scale that is not positive.
  QImage image(const QRectF& rect, double scale) const;
  // Paints the strokes in order onto `painter`, whose target must keep
  // transparency for erased pixels to show through.
  void paint(QPainter& painter) const;

  bool operator==(const PKDrawing&) const = default;

private:
  QList<PKStroke> strokes_;
};

} // namespace pencil
