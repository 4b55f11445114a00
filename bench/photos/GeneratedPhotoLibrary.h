#pragma once
// A generated photo library for the benchmarks: small JPEGs with EXIF dates,
// about one photo every 79 minutes from 2021-01-01 on, spread in turn over
// the albums "Album 0", "Album 1", ...

#include "foundation/Date.h"

#include <QString>

namespace benchphotos {

constexpr foundation::Date firstDate = foundation::Date::since1970(1609459200); // 2021-01-01 00:00 UTC
inline foundation::Date dateOf(int index) { return firstDate.addingTimeInterval(index * 4733.0); }

// The folder of `imageCount` images in `albumCount` albums, written once per
// process below the temporary home.
QString generatedLibrary(int imageCount, int albumCount);

} // namespace benchphotos
