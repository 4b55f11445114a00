#pragma once
// A hash for what is written to disk or compared between processes: XXH64 of
// xxHash (Yann Collet), as its specification defines it, so a value is the
// same in every process, build and machine. qHash is not: Qt mixes a random
// seed of the process into it.

#include <QByteArrayView>
#include <QtGlobal>

namespace foundation {

quint64 xxh64(QByteArrayView bytes, quint64 seed = 0);

} // namespace foundation
