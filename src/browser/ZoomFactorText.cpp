#include "browser/ZoomFactorText.h"

#include <charconv>

QString zoomFactorText(double scale) {
  char buffer[64];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, scale);
  QString text = QString::fromLatin1(buffer, written.ptr - buffer);
  if (!text.contains('.') && !text.contains('e') && !text.contains(u"inf") && !text.contains(u"nan"))
    text += QStringLiteral(".0");
  return text;
}
