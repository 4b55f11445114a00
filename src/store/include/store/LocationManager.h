#pragma once
// The current place as a short text, the locality and the country joined by
// ", ": one position fix of the device, reverse geocoded. Failures leave the
// text as it was, silently.

#include "location/Geocoder.h"
#include "location/LocationManager.h"
#include "ui/ObservableObject.h"

#include <memory>
#include <optional>

class LocationManager : public ui::ObservableObject, private location::LocationManagerDelegate {
public:
  LocationManager();
  ~LocationManager() override;

  // Absent until the first successful lookup; the last lookup to answer wins.
  ui::Published<std::optional<QString>> locationString;

  // Asks for when-in-use authorisation, then for a single fix. Every call.
  void requestLocation();
  void reverseGeocodeLocation(const location::Location& location);

private:
  void didUpdateLocations(location::LocationManager& manager,
                          const std::vector<location::Location>& locations) override;
  void didFailWithError(location::LocationManager&, const foundation::Error&) override {}

  location::LocationManager locationManager_;
  location::Geocoder geocoder_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
