#include "GeneratedPhotoLibrary.h"

#include "PhotoFiles.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <map>
#include <utility>

namespace benchphotos {

// One encoded template; each file is the template with its own date patched
// into the EXIF text, which keeps generating 20,000 files fast.
QString generatedLibrary(int imageCount, int albumCount) {
  static std::map<std::pair<int, int>, QString> written;
  QString& folder = written[{imageCount, albumCount}];
  if (!folder.isEmpty()) return folder;
  const QString root = QStringLiteral("%1/Pictures %2 in %3").arg(testsupport::temporaryHome()).arg(imageCount).arg(albumCount);
  const QString placeholder = "2000:01:01 00:00:00";
  const QString templatePath = testsupport::temporaryHome() + "/template.jpg";
  phototest::Exif exif;
  exif.dateTimeOriginal = placeholder;
  exif.offsetTimeOriginal = "+00:00";
  phototest::writeJpeg(templatePath, {8, 8}, exif);
  QFile templateFile(templatePath);
  templateFile.open(QIODevice::ReadOnly);
  const QByteArray jpeg = templateFile.readAll();
  const qsizetype at = jpeg.indexOf(placeholder.toLatin1());
  for (int album = 0; album < albumCount; ++album) QDir().mkpath(QStringLiteral("%1/Album %2").arg(root).arg(album));
  for (int i = 0; i < imageCount; ++i) {
    QByteArray file = jpeg;
    file.replace(at, placeholder.size(), phototest::exifDateText(dateOf(i)).toLatin1());
    QFile out(QStringLiteral("%1/Album %2/IMG_%3.JPG").arg(root).arg(i % albumCount).arg(i, 5, 10, QLatin1Char('0')));
    out.open(QIODevice::WriteOnly);
    out.write(file);
  }
  folder = root;
  return folder;
}

} // namespace benchphotos
