#pragma once
// Where a rendered text's ink lies, for tests of line placement.

#include <QImage>
#include <QRectF>

#include <algorithm>
#include <utility>

// The horizontal extent of the dark pixels in the bottom line of a text
// drawn within `frame`; {image width, -1} when there are none.
inline std::pair<int, int> lastLineInk(const QImage& image, const QRectF& frame, double lineHeight) {
  int left = image.width(), right = -1;
  for (int y = int(frame.bottom() - lineHeight); y < int(frame.bottom()); ++y)
    for (int x = int(frame.left()); x < int(frame.right()); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}
