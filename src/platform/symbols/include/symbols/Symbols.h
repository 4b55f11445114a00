#pragma once
// The system's symbol images, named by the system's strings ("gearshape",
// "plus.circle.fill", ...), drawn from an icon font installed from Debian's
// packages through one mapping table. A name the table lacks draws a visible
// fallback glyph, never an empty space.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace symbols {

struct Glyph {
  QString family;      // the icon font's family
  char32_t codepoint;  // the glyph in that font
  bool known;          // false: the fallback glyph for an unknown name
};

// The glyph for a system symbol name (unknown names get the fallback glyph).
Glyph glyph(const QString& name);
bool isKnown(const QString& name);
// Every name in the table, sorted.
QStringList knownNames();

// The icon font at a pixel size (loaded once from its Debian font file).
QFont font(qreal pixelSize);
// The symbol's natural size when drawn at `pointSize` (square, as the glyphs are).
QSizeF size(const QString& name, qreal pointSize);
// Draws the symbol centred in `rect`, scaled to fit it, in `color`.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color);
// An icon for toolbars and menus, at `pointSize`, tinted.
QIcon icon(const QString& name, qreal pointSize, const QColor& tint);

} // namespace symbols
