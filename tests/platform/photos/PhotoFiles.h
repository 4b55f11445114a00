#pragma once
// Real picture files for the photo tests: JPEGs written through QImage, with
// EXIF written through exiv2.

#include "foundation/Date.h"

#include <QColor>
#include <QSize>
#include <QString>

#include <optional>

namespace phototest {

struct Exif {
  QString dateTimeOriginal;   // "2024:05:01 10:47:33"
  QString offsetTimeOriginal; // "+02:00", or empty
  QString subSecTimeOriginal; // "120", or empty
  int orientation = 0;        // 0: none
};

// Writes a JPEG of `size` in `color` (creating folders), with `exif` if given.
void writeJpeg(const QString& path, QSize size = {8, 8}, std::optional<Exif> exif = std::nullopt,
               QColor color = Qt::darkCyan);

// EXIF date text of an instant in UTC, for files with offset "+00:00".
QString exifDateText(foundation::Date date);

} // namespace phototest
