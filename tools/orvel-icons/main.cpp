// Writes the launcher's icons, drawn from the application's logo, into the
// hicolor layout below the folder given: a scalable SVG and PNGs from 16 to
// 512 pixels, each named after the application's identifier. Run at build time.

#include "controls/Logo.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>
#include <functional>

namespace {

bool writeSvg(const QString& path, int side) {
  QSvgGenerator svg;
  svg.setFileName(path);
  svg.setSize(QSize(side, side));
  svg.setViewBox(QRect(0, 0, side, side));
  svg.setTitle(QStringLiteral("Orvel"));
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  paintLogo(painter, side);
  return painter.end();
}

bool writePng(const QString& path, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    paintLogo(painter, side);
  }
  return image.save(path, "PNG");
}

bool inFolder(const QString& folder, const std::function<bool(const QString&)>& write, const QString& file) {
  if (!QDir().mkpath(folder)) return false;
  return write(folder + u'/' + file);
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: orvel-icons OUTPUT_FOLDER APPLICATION_ID\n");
    return 2;
  }
  QGuiApplication application(argc, argv);
  const QString root = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/hicolor");
  const QString id = QString::fromLocal8Bit(argv[2]);
  bool written = inFolder(
      root + QStringLiteral("/scalable/apps"), [](const QString& path) { return writeSvg(path, 128); },
      id + QStringLiteral(".svg"));
  for (const int side : {16, 22, 24, 32, 48, 64, 128, 256, 512})
    written =
        inFolder(
            root + QStringLiteral("/%1x%1/apps").arg(side),
            [side](const QString& path) { return writePng(path, side); }, id + QStringLiteral(".png")) &&
        written;
  if (!written) std::fprintf(stderr, "orvel-icons: an icon could not be written below %s\n", argv[1]);
  return written ? 0 : 1;
}
