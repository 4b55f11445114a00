#pragma once
// One location fix at a time, with an authorisation request.
//
// On Linux the fix comes from Qt Positioning: the system's default source
// (GeoClue, whose agent asks the user), or, when the setting
// "locationNmeaFile" names a file, that NMEA log replayed (tests use this).
// Authorisation: requesting it resolves to authorizedWhenInUse when a source
// exists and to restricted when none does; a source that refuses access turns
// it into denied. Tests can inject the status. Callbacks arrive on the main thread.

#include "location/Location.h"

#include <memory>
#include <optional>
#include <vector>

class QGeoPositionInfoSource;

namespace location {

enum class AuthorizationStatus { notDetermined, restricted, denied, authorizedAlways, authorizedWhenInUse };

class LocationManager;

class LocationManagerDelegate {
public:
  virtual ~LocationManagerDelegate() = default;
  virtual void didUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) = 0;
  virtual void didFailWithError(LocationManager& manager, const foundation::Error& error) = 0;
  virtual void didChangeAuthorization(LocationManager&) {}
};

class LocationManager {
public:
  LocationManager();
  ~LocationManager();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;

  void setDelegate(LocationManagerDelegate* delegate) { delegate_ = delegate; }
  AuthorizationStatus authorizationStatus() const;
  // Resolves a status that is not determined yet; the delegate hears of a change.
  void requestWhenInUseAuthorization();
  // Asks for one fix; it arrives through didUpdateLocations, or the reason why
  // not through didFailWithError (denied, no source, no fix in time).
  void requestLocation();

  // Replaces the status every manager reports (tests); nothing restores the real one.
  static void injectAuthorizationStatus(std::optional<AuthorizationStatus> status);

private:
  foundation::Result<QGeoPositionInfoSource*> positionSource();
  void sourceFailed(int positionError);
  void changeAuthorization(AuthorizationStatus status);
  void failLater(const foundation::Error& error);

  LocationManagerDelegate* delegate_ = nullptr;
  AuthorizationStatus status_ = AuthorizationStatus::notDetermined;
  std::unique_ptr<QGeoPositionInfoSource> source_;
  std::optional<foundation::Error> sourceError_; // why no source could be made
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace location
