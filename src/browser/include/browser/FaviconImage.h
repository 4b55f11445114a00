#pragma once
// The small icon of a web site: fetched from the favicon service (setting
// `faviconServiceOrigin`, for example "https://www.google.com") as
// <origin>/s2/favicons?domain=<host>, and shown 12 by 12 points with corners
// of radius 4; a spinner while it loads; the symbol "globe" when the address
// has no host or no image comes. An answer larger than 1 MiB is not read, and
// the image is decoded on a worker thread.

#include "ui/Views.h"

#include <QString>

ui::Element faviconImage(const QString& address);
