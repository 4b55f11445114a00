#pragma once
// Random (version 4) UUIDs as text in Foundation's form: upper case, no
// braces, for example "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".

#include <QString>
#include <QUuid>

namespace foundation {

inline QString uuidString() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

} // namespace foundation
