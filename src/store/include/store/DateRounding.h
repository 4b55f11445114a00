#pragma once
// Rounding of dates shared by the screens that group items by their time
// (the photo strip's photos, the downloads folder's files).

#include "foundation/Date.h"

// The date cut down to its half hour in the current calendar: the minute
// becomes 0 or 30, seconds and their fractions 0 (10:47:33 gives 10:30:00).
foundation::Date roundedDownToNearestThirtyMinutes(foundation::Date date);
