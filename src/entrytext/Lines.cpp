#include "Lines.h"

namespace {

bool isBlank(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

} // namespace

bool isNewlineCharacter(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

QStringView trimBlanks(QStringView text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return text.sliced(begin, end - begin);
}

QString lineValue(QStringView line, QStringView prefix) {
  QString value = line.toString();
  value.remove(prefix.toString());
  return trimBlanks(value).toString();
}

QString concat(std::initializer_list<QStringView> parts) {
  qsizetype size = 0;
  for (QStringView part : parts) size += part.size();
  QString joined;
  joined.reserve(size);
  for (QStringView part : parts) joined.append(part);
  return joined;
}

bool hasLineStartingWith(QStringView text, QStringView prefix) {
  bool found = false;
  forEachLineStartingWith(text, prefix, [&](QStringView) {
    found = true;
    return false;
  });
  return found;
}
