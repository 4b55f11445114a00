#include "store/LocationManager.h"

#include "foundation/MainQueue.h"

LocationManager::LocationManager() { locationManager_.setDelegate(this); }

LocationManager::~LocationManager() { locationManager_.setDelegate(nullptr); }

void LocationManager::requestLocation() {
  locationManager_.requestWhenInUseAuthorization();
  locationManager_.requestLocation();
}

void LocationManager::didUpdateLocations(location::LocationManager&,
                                         const std::vector<location::Location>& locations) {
  if (!locations.empty()) reverseGeocodeLocation(locations.front());
}

void LocationManager::reverseGeocodeLocation(const location::Location& location) {
  geocoder_.reverseGeocodeLocation(location, [this, alive = std::weak_ptr<bool>(alive_)](
                                                 const std::vector<location::Placemark>& placemarks,
                                                 const std::optional<foundation::Error>&) {
    if (placemarks.empty()) return;
    const location::Placemark& place = placemarks.front();
    const QString text = place.locality.value_or(QString()) + ", " + place.country.value_or(QString());
    foundation::MainQueue::async([this, alive, text] {
      if (alive.lock()) locationString = text;
    });
  });
}
