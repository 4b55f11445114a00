#pragma once
// Line cutting and trimming shared by the readers.

#include "entrytext/ReaderLines.h"

#include <QString>
#include <QStringView>

#include <initializer_list>

// The text without blanks at both ends: tabs and space separators.
QStringView trimBlanks(QStringView text);

// The value of a line: every occurrence of `prefix` removed, blanks trimmed.
QString lineValue(QStringView line, QStringView prefix);

// The parts joined into one string.
QString concat(std::initializer_list<QStringView> parts);

// The splitter's lines: cut at line feeds, carriage returns and the pair of both.
template <class Visit> void forEachSplitterLine(QStringView text, Visit visit) {
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\n' && c != u'\r') continue;
    visit(text.sliced(start, i - start));
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  visit(text.sliced(start));
}
