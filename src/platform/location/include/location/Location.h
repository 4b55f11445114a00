#pragma once
// A position fix and the errors of the location layer.

#include "foundation/Date.h"
#include "foundation/Error.h"

namespace location {

struct LocationCoordinate2D {
  double latitude = 0;  // degrees, north positive
  double longitude = 0; // degrees, east positive
  bool operator==(const LocationCoordinate2D&) const = default;
};

struct Location {
  LocationCoordinate2D coordinate;
  double horizontalAccuracy = -1; // metres; negative when unknown
  foundation::Date timestamp;
};

// Errors of the location layer (domain "kCLErrorDomain").
enum class ErrorCode {
  locationUnknown = 0,
  denied = 1,
  network = 2,
  geocodeFoundNoResult = 8,
};
foundation::Error locationError(ErrorCode code, const QString& message);

} // namespace location
