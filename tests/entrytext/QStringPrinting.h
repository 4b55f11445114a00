#pragma once
// Readable QString values in test failures.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& string, std::ostream* out) { *out << '"' << string.toStdString() << '"'; }
