/*
 * Writes JPEG fixtures in two steps, the picture through QImage and then, if asked for, EXIF tags
 * added to the saved file with exiv2, and formats dates the way EXIF does.
 */
#include "PhotoFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

namespace phototest {

void writeJpeg(const QString& path, QSize size, std::optional<Exif> exif, QColor color) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  // A failure here returns from this helper only; the calling test is marked as failed but goes
  // on.
  ASSERT_TRUE(image.save(path, "JPEG"));
  if (!exif) return;
  auto file = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
  file->readMetadata();
  Exiv2::ExifData data;
  if (!exif->dateTimeOriginal.isEmpty())
    data["Exif.Photo.DateTimeOriginal"] = exif->dateTimeOriginal.toStdString();
  if (!exif->offsetTimeOriginal.isEmpty())
    data["Exif.Photo.OffsetTimeOriginal"] = exif->offsetTimeOriginal.toStdString();
  if (!exif->subSecTimeOriginal.isEmpty())
    data["Exif.Photo.SubSecTimeOriginal"] = exif->subSecTimeOriginal.toStdString();
  // EXIF stores the orientation as a 16-bit integer, and the cast makes exiv2 write that type.
  if (exif->orientation) data["Exif.Image.Orientation"] = uint16_t(exif->orientation);
  file->setExifData(data);
  file->writeMetadata();
}

QString exifDateText(foundation::Date date) {
  // Whole seconds only; a fraction of the date is lost.
  return date.toQDateTime().toUTC().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
}

} // namespace phototest
