// The program's executable does not need the heavy libraries that its modules
// load on first use: they would be loaded at every start.

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The libraries the dynamic section names (NEEDED), as readelf prints them.
QStringList neededLibraries(const QString& binary) {
  QProcess readelf;
  readelf.start("readelf", {"--dynamic", "--wide", binary});
  EXPECT_TRUE(readelf.waitForFinished(30000));
  EXPECT_EQ(readelf.exitCode(), 0) << readelf.readAllStandardError().toStdString();
  QStringList libraries;
  static const QRegularExpression needed(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
  for (auto match = needed.globalMatch(QString::fromUtf8(readelf.readAllStandardOutput())); match.hasNext();)
    libraries << match.next().captured(1);
  return libraries;
}

TEST(StartLibrariesTest, TheProgramDoesNotNeedTheWebEngineThePlayerOrTextRecognitionAtStart) {
  const QStringList libraries = neededLibraries(ORVEL_PROGRAM);
  ASSERT_TRUE(libraries.contains("libQt6Widgets.so.6")) << libraries.join(' ').toStdString();
  for (const char* heavy : {"libQt6WebEngineCore.so", "libQt6WebEngineWidgets.so", "libQt6Multimedia.so",
                            "libtesseract.so", "liblept.so", "libtag.so"})
    for (const QString& library : libraries)
      EXPECT_FALSE(library.startsWith(heavy)) << library.toStdString();
}

} // namespace
