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
