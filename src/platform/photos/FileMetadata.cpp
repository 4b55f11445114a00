/*
 * Finds out when a media file was made and writes PNG data that carries its own date. An image's
 * EXIF date comes first, then the file's birth time, then its modification time. Reading and
 * writing use the same three EXIF tags, and both hold one lock while they work with Exiv2.
 */
#include "FileMetadata.h"

#include "photos/PhotosError.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>

#include <exiv2/exiv2.hpp>

#include <cmath>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace photos {

namespace {

// One lock for the whole process, as indexes on different threads may read files at the same time.
std::mutex& exivMutex() {
  static std::mutex mutex;
  return mutex;
}

// The log level is global to Exiv2, so the first caller sets it once for everyone.
void muteExiv2() {
  static std::once_flag once;
  std::call_once(once, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
}

// Whole nanoseconds compare exactly, which a double of seconds could not offer, and they fit 64
// bits until the year 2262.
qint64 nanoseconds(const statx_timestamp& time) { return qint64(time.tv_sec) * 1000000000 + time.tv_nsec; }

foundation::Date dateOf(const statx_timestamp& time) {
  return foundation::Date::since1970(double(time.tv_sec) + double(time.tv_nsec) / 1e9);
}

// A missing tag gives an empty string, which parseExifDate takes as no date, no fraction or no
// offset.
QString exifValue(const Exiv2::ExifData& exif, const char* key) {
  const auto found = exif.findKey(Exiv2::ExifKey(key));
  if (found == exif.end()) return {};
  return QString::fromStdString(found->toString()).trimmed();
}

// "2024:05:01 10:47:33", "120", "+02:00"
std::optional<foundation::Date> parseExifDate(const QString& dateTime, const QString& subSeconds,
                                              const QString& offset) {
  static const QRegularExpression datePattern(R"(^(\d{4}):(\d{2}):(\d{2}) (\d{2}):(\d{2}):(\d{2}))");
  const auto match = datePattern.match(dateTime);
  if (!match.hasMatch()) return std::nullopt;
  const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
  // The pattern also lets through impossible dates such as 2024:13:01, which are turned away here.
  if (!date.isValid() || !time.isValid()) return std::nullopt;

  static const QRegularExpression offsetPattern(R"(^([+-])(\d{2}):(\d{2})$)");
  const auto offsetMatch = offsetPattern.match(offset);
  QDateTime moment;
  if (offsetMatch.hasMatch()) {
    // "+02:00" gives (2 * 60 + 0) * 60 = 7200 seconds, and "-03:30" gives -12600.
    const int seconds = (offsetMatch.captured(2).toInt() * 60 + offsetMatch.captured(3).toInt()) * 60;
    moment = QDateTime(date, time, QTimeZone(offsetMatch.captured(1) == "-" ? -seconds : seconds));
  } else {
    // Without an offset the time is read in this machine's zone, so the same file can give another
    // moment elsewhere.
    moment = QDateTime(date, time, Qt::LocalTime);
  }
  if (!moment.isValid()) return std::nullopt;

  double fraction = 0;
  static const QRegularExpression digits(R"(^\d+$)");
  // The digits are decimal places, not a count of milliseconds: "120" is 0.12 s and "5" is 0.5 s.
  if (digits.match(subSeconds).hasMatch()) fraction = ("0." + subSeconds).toDouble();
  return foundation::Date::since1970(double(moment.toSecsSinceEpoch()) + fraction);
}

QString offsetText(int offsetSeconds) {
  // Taking the absolute value first keeps the sign out of both parts: -12600 gives 210 minutes and
  // "-03:30".
  const int minutes = std::abs(offsetSeconds) / 60;
  return QStringLiteral("%1%2:%3")
      .arg(offsetSeconds < 0 ? '-' : '+')
      .arg(minutes / 60, 2, 10, QLatin1Char('0'))
      .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

MediaType mediaTypeForFileName(const QString& fileName) {
  static const QStringList images{"jpg", "jpeg", "png", "gif", "bmp", "webp", "tif", "tiff", "heic", "heif"};
  static const QStringList videos{"mov", "mp4", "m4v", "avi", "mkv", "webm", "3gp"};
  const int dot = fileName.lastIndexOf('.');
  // A name without a dot, or with its only dot in front as in ".jpg", has no suffix to judge by.
  if (dot <= 0) return MediaType::unknown;
  const QString suffix = fileName.mid(dot + 1).toLower();
  if (images.contains(suffix)) return MediaType::image;
  if (videos.contains(suffix)) return MediaType::video;
  return MediaType::unknown;
}

std::optional<FileTimes> readFileTimes(const QString& path) {
  struct statx info {};
  const QByteArray name = QFile::encodeName(path);
  if (statx(AT_FDCWD, name.constData(), 0, STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME, &info) != 0)
    return std::nullopt;
  FileTimes times;
  // The status change time moves even when a program puts an old modification time back, so the
  // stamp still differs.
  times.stamp = {qint64(info.stx_size), nanoseconds(info.stx_mtime), nanoseconds(info.stx_ctime)};
  times.modificationTime = dateOf(info.stx_mtime);
  // Not every file system records a birth time. If it is missing or zero the field stays empty,
  // and creationDate falls back to the modification time.
  if ((info.stx_mask & STATX_BTIME) && info.stx_btime.tv_sec != 0) times.birthTime = dateOf(info.stx_btime);
  return times;
}

// Whatever fails here, from an unreadable format to a malformed date, comes out as no date, so one
// bad image cannot stop a refresh.
std::optional<foundation::Date> exifCreationDate(const QString& path) {
  muteExiv2();
  std::lock_guard lock(exivMutex());
  try {
    auto image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
    if (!image.get()) return std::nullopt;
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    if (exif.empty()) return std::nullopt;
    return parseExifDate(exifValue(exif, "Exif.Photo.DateTimeOriginal"),
                         exifValue(exif, "Exif.Photo.SubSecTimeOriginal"),
                         exifValue(exif, "Exif.Photo.OffsetTimeOriginal"));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

foundation::Date creationDate(const QString& path, MediaType mediaType, const FileTimes& times) {
  if (mediaType == MediaType::image) {
    if (const auto exif = exifCreationDate(path)) return *exif;
  }
  return times.birthTime.value_or(times.modificationTime);
}

// Encodes the image in memory, then has Exiv2 add the tags to those bytes; nothing is written to
// disk.
foundation::Result<QByteArray> pngWithCreationDate(const QImage& image, foundation::Date date) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (image.isNull() || !image.save(&buffer, "PNG"))
    return foundation::Error{photosErrorDomain, photosErrorWriteFailed,
                             QStringLiteral("The image could not be encoded as PNG.")};

  const double seconds = date.timeIntervalSince1970();
  // Rounding down also suits dates before 1970: -1.25 s becomes second -2 plus 750 ms.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(std::floor(seconds)) * 1000, Qt::LocalTime);
  const int milliseconds = int(std::lround((seconds - std::floor(seconds)) * 1000)) % 1000;

  muteExiv2();
  std::lock_guard lock(exivMutex());
  try {
    auto file =
        Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(png.constData()), long(png.size()));
    file->readMetadata();
    Exiv2::ExifData exif;
    exif["Exif.Photo.DateTimeOriginal"] = local.toString("yyyy:MM:dd HH:mm:ss").toStdString();
    exif["Exif.Photo.SubSecTimeOriginal"] =
        QStringLiteral("%1").arg(milliseconds, 3, 10, QLatin1Char('0')).toStdString();
    // The offset is the one in force on that date, summer time included, so the local time reads
    // back as the same moment in any zone.
    exif["Exif.Photo.OffsetTimeOriginal"] = offsetText(local.offsetFromUtc()).toStdString();
    file->setExifData(exif);
    file->writeMetadata();
    Exiv2::BasicIo& io = file->io();
    // Goes back to the start, so that the read takes in the whole file.
    io.seek(0, Exiv2::BasicIo::beg);
    const Exiv2::DataBuf data = io.read(long(io.size()));
    // The bytes are copied, as `data` releases its buffer on return.
    return QByteArray(reinterpret_cast<const char*>(data.pData_), int(data.size_));
  } catch (const std::exception& error) {
    return foundation::Error{photosErrorDomain, photosErrorWriteFailed,
                             QStringLiteral("The image's date could not be written: %1").arg(error.what())};
  }
}

} // namespace photos
