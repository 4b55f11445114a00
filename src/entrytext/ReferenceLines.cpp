#include "entrytext/ReferenceLines.h"

#include "Lines.h"

#include <array>

namespace {

// The line prefixes that make a line a reference line.
constexpr std::array<QStringView, 27> referencePrefixes = {
    u"Orvel Reference",
    u"Orvel Project",
    u"_____",
    u"PhotoUID:",
    u"URLID:",
    u"SongUID:",
    u"OrvelGJ",
    u"OrvelDR",
    u"OrvelCW",
    u"OrvelPA",
    u"OrvelPE",
    u"selectedTop:",
    u"selectedTopSymbol:",
    u"selectedColor:",
    u"selectedSub:",
    u"selectedSubSymbol:",
    u" > #",
    u" >> #",
    u" >>> #",
    u" >>>> #",
    u"OrvelProject:",
    u"OrvelSubproject:",
    u"OrvelSubSubproject:",
    u"OrvelProjectTag:",
    u"OrvelSubprojectTag:",
    u"OrvelSubSubprojectTag:",
    u"setCover",
};

} // namespace

bool isReferenceLine(QStringView line) {
  if (line.isEmpty()) return false;
  // Every prefix begins with one of these characters; most user lines stop here.
  switch (line.front().unicode()) {
  case u'O':
  case u'_':
  case u'P':
  case u'U':
  case u'S':
  case u's':
  case u' ':
    break;
  default:
    return false;
  }
  for (QStringView prefix : referencePrefixes) {
    if (line.startsWith(prefix)) return true;
  }
  return false;
}

QString singleLineValue(QStringView value) {
  QString single;
  single.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (!isNewlineCharacter(value[i])) {
      single.append(value[i]);
      continue;
    }
    // A carriage return and line feed are one break, so one blank.
    if (value[i] == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n') ++i;
    single.append(u' ');
  }
  return single;
}
