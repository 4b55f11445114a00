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

// Calls `visit` with the rest of each line (cut where the readers cut) that
// begins with `prefix`, in text order; stops early when `visit` returns false.
// A prefix further in a line, or moved off the line's start (as an AI reply's
// line is), is not read.
template <class Visit> void forEachLineStartingWith(QStringView text, QStringView prefix, Visit visit) {
  for (qsizetype at = text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 1)) {
    if (at > 0 && !isNewlineCharacter(text[at - 1])) continue;
    const qsizetype start = at + prefix.size();
    qsizetype end = start;
    while (end < text.size() && !isNewlineCharacter(text[end])) ++end;
    if (!visit(text.sliced(start, end - start))) return;
  }
}

// Whether a line of the text begins with `prefix`.
bool hasLineStartingWith(QStringView text, QStringView prefix);
