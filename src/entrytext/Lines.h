#pragma once
// Line cutting and trimming shared by the readers.

#include <QString>
#include <QStringView>

#include <initializer_list>

// Line feed, vertical tab, form feed, carriage return, U+0085, U+2028, U+2029.
bool isNewlineCharacter(QChar c);

// Calls `visit` with each line of the text cut at every newline character,
// each one a break of its own; stops early when `visit` returns false.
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

// The text without blanks at both ends: tabs and space separators.
QStringView trimBlanks(QStringView text);

// The value of a line: every occurrence of `prefix` removed, blanks trimmed.
QString lineValue(QStringView line, QStringView prefix);

// The parts joined into one string.
QString concat(std::initializer_list<QStringView> parts);
