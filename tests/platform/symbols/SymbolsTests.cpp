#include "symbols/Symbols.h"

#include "SymbolTable.h"

#include "foundation/Log.h"
#include "foundation/Settings.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstring>

using namespace symbols;

namespace {

const QString fontFile =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString codepointsFile =
    QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");

// Material icon name -> code point, from the font package's own list.
QHash<QString, char32_t> materialCodepoints() {
  QFile file(codepointsFile);
  QHash<QString, char32_t> codepoints;
  if (!file.open(QIODevice::ReadOnly)) return codepoints;
  static const QRegularExpression line(QStringLiteral("\"([a-z0-9_]+)\": ([0-9a-f]+)"));
  for (auto match = line.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
    const auto found = match.next();
    codepoints.insert(found.captured(1), found.captured(2).toUInt(nullptr, 16));
  }
  return codepoints;
}

QString describe(const SymbolEntry& entry) {
  return QStringLiteral("%1 -> %2")
      .arg(QLatin1StringView(entry.systemName), QLatin1StringView(entry.materialName));
}

} // namespace

TEST(SymbolTable, IsSortedWithoutDuplicates) {
  const auto table = symbolTable();
  ASSERT_FALSE(table.empty());
  for (size_t i = 1; i < table.size(); ++i)
    EXPECT_LT(std::strcmp(table[i - 1].systemName, table[i].systemName), 0)
        << table[i - 1].systemName << " / " << table[i].systemName;
}

TEST(SymbolTable, EveryGlyphIsInTheInstalledFont) {
  const QRawFont rawFont(fontFile, 24);
  ASSERT_TRUE(rawFont.isValid());
  for (const SymbolEntry& entry : symbolTable())
    EXPECT_TRUE(rawFont.supportsCharacter(entry.codepoint)) << describe(entry).toStdString();
  EXPECT_TRUE(rawFont.supportsCharacter(fallbackSymbol.codepoint));
}

TEST(SymbolTable, CodepointsMatchTheFontsIconNames) {
  const QHash<QString, char32_t> codepoints = materialCodepoints();
  if (codepoints.isEmpty()) GTEST_SKIP() << "no codepoint list at " << codepointsFile.toStdString();
  auto entries = std::vector<SymbolEntry>(symbolTable().begin(), symbolTable().end());
  entries.push_back(fallbackSymbol);
  for (const SymbolEntry& entry : entries) {
    const QString material = QString::fromLatin1(entry.materialName);
    ASSERT_TRUE(codepoints.contains(material)) << describe(entry).toStdString();
    EXPECT_EQ(codepoints.value(material), entry.codepoint) << describe(entry).toStdString();
  }
}

TEST(SymbolLookup, NamesUsedByTheScreensAreKnown) {
  const char* names[] = {
      "gearshape",
      "plus.circle.fill",
      "calendar.badge.plus",
      "book.closed",
      "figure.walk",
      "questionmark",
      "fireworks",
      "arrow.turn.down.right",
      "person.crop.circle.fill.badge.plus",
      "leaf",
      "leaf.arrow.triangle.circlepath",
      "figure.stand.line.dotted.figure.stand",
      "lock.open",
      "sleep",
      "heart.text.clipboard.file",
      "plus.magnifyingglass",
      "minus.magnifyingglass",
      "list.bullet.clipboard",
      "chevron.left.2",
      "bolt.badge.clock.fill",
      "laurel.leading",
      "moon.dust.circle.fill",
      "questionmark.text.page",
      "tag.fill",
      "wake",
      "checkmark", // the marked option of a menu picker
  };
  const QStringList known = knownNames();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const Glyph found = glyph(QString::fromLatin1(name));
    EXPECT_TRUE(found.known);
    EXPECT_TRUE(isKnown(QString::fromLatin1(name)));
    EXPECT_NE(found.codepoint, fallbackSymbol.codepoint);
    EXPECT_TRUE(known.contains(QString::fromLatin1(name)));
  }
}

TEST(SymbolLookup, FilledAndCircledVariantsDrawDifferentGlyphs) {
  const std::pair<const char*, const char*> variants[] = {
      {"heart", "heart.fill"},         {"plus.circle", "plus.circle.fill"},
      {"lock", "lock.fill"},           {"flag", "flag.fill"},
      {"star", "star.bubble.fill"},    {"checkmark.circle", "checkmark.circle.fill"},
      {"trash", "trash.fill"},         {"plus", "plus.circle"},
      {"lightbulb", "lightbulb.fill"}, {"questionmark", "questionmark.circle"},
  };
  for (const auto& [plain, variant] : variants)
    EXPECT_NE(glyph(QString::fromLatin1(plain)).codepoint, glyph(QString::fromLatin1(variant)).codepoint)
        << plain << " / " << variant;
}

TEST(SymbolLookup, UnknownNamesGetTheVisibleFallback) {
  const Glyph reference = glyph(QStringLiteral("gearshape"));
  for (const QString& name :
       {QStringLiteral("no.such.symbol"), QString(), QStringLiteral("Gearshape"),
        QStringLiteral("gearshape "), QStringLiteral("gearshap"), QStringLiteral("zzz")}) {
    SCOPED_TRACE(name.toStdString());
    const Glyph found = glyph(name);
    EXPECT_FALSE(found.known);
    EXPECT_FALSE(isKnown(name));
    EXPECT_EQ(found.codepoint, fallbackSymbol.codepoint);
    EXPECT_EQ(found.family, reference.family);
  }
}

TEST(SymbolFont, IsTheMaterialIconsFont) {
  EXPECT_EQ(glyph(QStringLiteral("gearshape")).family, QStringLiteral("Material Icons"));
  const QFont iconFont = font(20);
  EXPECT_EQ(iconFont.family(), QStringLiteral("Material Icons"));
  EXPECT_EQ(iconFont.pixelSize(), 20);
  EXPECT_TRUE(QRawFont::fromFont(iconFont).supportsCharacter(glyph(QStringLiteral("gearshape")).codepoint));
}

namespace {

struct PaintResult {
  int inside = 0;  // pixels of the colour inside the rect
  int outside = 0; // pixels painted at all outside it
  int foreign = 0; // opaque pixels inside whose hue is not the colour's
};

PaintResult paintInto(const QString& name, const QRect& rect, const QColor& color) {
  QImage image(96, 96, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    paint(painter, rect, name, color);
  }
  PaintResult result;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (pixel.alpha() == 0) continue;
      if (!rect.contains(x, y))
        ++result.outside;
      else if (pixel.alpha() == 255 && pixel.rgb() != color.rgb())
        ++result.foreign;
      else
        ++result.inside;
    }
  }
  return result;
}

} // namespace

TEST(SymbolPainting, FillsOnlyTheRectInTheColour) {
  const struct {
    const char* name;
    QRect rect;
  } cases[] = {
      {"gearshape", QRect(24, 24, 48, 48)},
      {"plus.circle.fill", QRect(10, 30, 70, 20)}, // wide: scaled to the height
      {"figure.walk", QRect(40, 5, 12, 80)},       // tall: scaled to the width
      {"no.such.symbol", QRect(24, 24, 48, 48)},   // the fallback is drawn too
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.name);
    const PaintResult result = paintInto(QString::fromLatin1(testCase.name), testCase.rect, QColor(Qt::red));
    EXPECT_GT(result.inside, testCase.rect.width() * testCase.rect.height() / 20);
    EXPECT_EQ(result.outside, 0);
    EXPECT_EQ(result.foreign, 0);
  }
}

TEST(SymbolPainting, IsCentredInTheRect) {
  QImage image(100, 60, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, 100, 60), QStringLiteral("circle.fill"), Qt::blue);
  }
  // The round glyph spans the full height, so it lies in the middle 60 columns.
  int left = image.width(), right = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).alpha() > 0) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_GE(right, left);
  EXPECT_NEAR((left + right) / 2.0, 49.5, 1.5);
  EXPECT_GE(left, 20);
  EXPECT_LE(right, 79);
}

TEST(SymbolPainting, AnEmptyRectPaintsNothing) {
  EXPECT_EQ(paintInto(QStringLiteral("gearshape"), QRect(), QColor(Qt::red)).outside, 0);
}

TEST(SymbolIcon, IsTintedAtOneAndTwoTimes) {
  const QIcon tinted = icon(QStringLiteral("heart.fill"), 20, QColor(0, 128, 255));
  ASSERT_FALSE(tinted.isNull());
  for (const qreal ratio : {1.0, 2.0}) {
    SCOPED_TRACE(ratio);
    const QPixmap pixmap = tinted.pixmap(QSize(20, 20), ratio);
    EXPECT_EQ(pixmap.devicePixelRatio(), ratio);
    EXPECT_EQ(pixmap.size(), QSize(20, 20) * ratio);
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    int tintedPixels = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor pixel = image.pixelColor(x, y);
        if (pixel.alpha() == 255) {
          EXPECT_EQ(pixel.rgb(), QColor(0, 128, 255).rgb());
          ++tintedPixels;
        }
      }
    EXPECT_GT(tintedPixels, image.width() * image.height() / 10);
  }
}

TEST(SymbolIcon, SizeIsSquareInPoints) {
  EXPECT_EQ(size(QStringLiteral("gearshape"), 17), QSizeF(17, 17));
  EXPECT_EQ(size(QStringLiteral("no.such.symbol"), 13.5), QSizeF(13.5, 13.5));
  EXPECT_TRUE(icon(QStringLiteral("gearshape"), 0, Qt::black).isNull());
}
