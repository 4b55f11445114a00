#include "symbols/Symbols.h"

#include "SymbolTable.h"

#include "foundation/Log.h"
#include "foundation/Settings.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace symbols {

namespace {

const QString defaultFontFile =
    QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString installedFamily = QStringLiteral("Material Icons");

// Glyph outlines are taken once at this size and scaled when painted.
constexpr qreal outlinePixelSize = 256;

QString loadFontFamily() {
  const QString path = foundation::Settings::value(QStringLiteral("symbolFontFile"), defaultFontFile);
  const int id = QFontDatabase::addApplicationFont(path);
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  if (families.isEmpty()) {
    // The system-wide copy of the same font, if fontconfig knows it.
    foundation::logLine("Symbol font could not be loaded: ", foundation::Private(path));
    return installedFamily;
  }
  return families.first();
}

const QString& fontFamily() {
  static const QString family = loadFontFamily();
  return family;
}

const SymbolEntry* findEntry(const QString& name) {
  const auto table = symbolTable();
  const auto found =
      std::lower_bound(table.begin(), table.end(), name, [](const SymbolEntry& entry, const QString& key) {
        return QString::compare(key, QLatin1StringView(entry.systemName)) > 0;
      });
  if (found == table.end() || name != QLatin1StringView(found->systemName)) return nullptr;
  return &*found;
}

// A glyph's outline and its em box (origin on the baseline), at outlinePixelSize.
struct GlyphShape {
  QPainterPath outline;
  QRectF box;
};

GlyphShape loadShape(char32_t codepoint) {
  const QRawFont rawFont = QRawFont::fromFont(font(outlinePixelSize));
  const QList<quint32> indexes = rawFont.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
  GlyphShape shape;
  const qreal height = rawFont.ascent() + rawFont.descent();
  if (indexes.isEmpty() || indexes.first() == 0 || height <= 0) {
    shape.box = QRectF(0, -outlinePixelSize, outlinePixelSize, outlinePixelSize);
    return shape;
  }
  const quint32 index = indexes.first();
  shape.outline = rawFont.pathForGlyph(index);
  const qreal advance = rawFont.advancesForGlyphIndexes(QList<quint32>{index}).value(0).x();
  shape.box = QRectF(0, -rawFont.ascent(), advance > 0 ? advance : height, height);
  return shape;
}

GlyphShape shapeFor(char32_t codepoint) {
  static QMutex mutex;
  static QHash<char32_t, GlyphShape> shapes;
  const QMutexLocker lock(&mutex);
  auto found = shapes.constFind(codepoint);
  if (found == shapes.constEnd()) found = shapes.insert(codepoint, loadShape(codepoint));
  return *found;
}

QPixmap renderPixmap(const QString& name, qreal pointSize, qreal devicePixelRatio, const QColor& tint) {
  const int side = static_cast<int>(std::ceil(pointSize * devicePixelRatio));
  QPixmap pixmap(side, side);
  pixmap.setDevicePixelRatio(devicePixelRatio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paint(painter, QRectF(0, 0, side / devicePixelRatio, side / devicePixelRatio), name, tint);
  return pixmap;
}

} // namespace

Glyph glyph(const QString& name) {
  const SymbolEntry* entry = findEntry(name);
  return Glyph{fontFamily(), entry ? entry->codepoint : fallbackSymbol.codepoint, entry != nullptr};
}

bool isKnown(const QString& name) { return findEntry(name) != nullptr; }

QStringList knownNames() {
  QStringList names;
  names.reserve(static_cast<qsizetype>(symbolTable().size()));
  for (const SymbolEntry& entry : symbolTable()) names.append(QString::fromLatin1(entry.systemName));
  return names;
}

QFont font(qreal pixelSize) {
  QFont result(fontFamily());
  result.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
  // A glyph missing from the icon font must not be borrowed from a text font.
  result.setStyleStrategy(QFont::NoFontMerging);
  return result;
}

QSizeF size(const QString&, qreal pointSize) {
  // One point is one device-independent pixel; every glyph fills a square em box.
  return QSizeF(pointSize, pointSize);
}

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color) {
  if (rect.isEmpty()) return;
  const GlyphShape shape = shapeFor(glyph(name).codepoint);
  const qreal scale = std::min(rect.width() / shape.box.width(), rect.height() / shape.box.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(rect.center());
  painter.scale(scale, scale);
  painter.translate(-shape.box.center());
  painter.fillPath(shape.outline, color);
  painter.restore();
}

QIcon icon(const QString& name, qreal pointSize, const QColor& tint) {
  QIcon result;
  if (pointSize <= 0) return result;
  for (const qreal ratio : {1.0, 2.0}) result.addPixmap(renderPixmap(name, pointSize, ratio, tint));
  return result;
}

} // namespace symbols
