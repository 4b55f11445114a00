#pragma once
// The line split of the tag readers: a break at every newline character
// (line feed, vertical tab, form feed, carriage return, U+0085, U+2028,
// U+2029), each one a break of its own, so empty lines appear between
// consecutive ones.

#include <QChar>
#include <QStringView>

bool isNewlineCharacter(QChar c);

// Calls `visit` with each line of the text; stops early when `visit` returns
// false.
template <class Visit> void forEachReaderLine(QStringView text, Visit visit) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (isNewlineCharacter(text[i])) {
      if (!visit(text.sliced(start, i - start))) return;
      start = i + 1;
    }
  }
  visit(text.sliced(start));
}
