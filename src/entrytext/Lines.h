#pragma once
// Line cutting and trimming shared by the readers.

#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>

// Line feed, vertical tab, form feed, carriage return, U+0085, U+2028, U+2029.
bool isNewlineCharacter(QChar c);

// The lines of a text cut at every newline character, each one a break of
// its own.
QList<QStringView> readerLines(QStringView text);

// The text without blanks at both ends: tabs and space separators.
QStringView trimBlanks(QStringView text);

// The value of a line: every occurrence of `prefix` removed, blanks trimmed.
QString lineValue(QStringView line, QStringView prefix);

// The parts joined into one string.
QString concat(std::initializer_list<QStringView> parts);
