#pragma once
// Reverse geocoding: the place names of a position.
//
// On Linux the names come over HTTP from a Nominatim-compatible reverse
// endpoint, the setting "geocoderEndpoint" (by default the public Nominatim
// service), in the user's language; plain http only to this machine. The
// locality is the address's city, town or village, in that order. An answer
// larger than 1 MiB, or none within 30 seconds of the installed clock, is an
// error. The completion runs on the main thread; a geocoder destroyed before
// the answer drops it without calling the completion.

#include "location/Location.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;

namespace location {

struct Placemark {
  std::optional<QString> locality;
  std::optional<QString> country;
  std::optional<QString> isoCountryCode; // upper case, as "DE"
};

class Geocoder {
public:
  using CompletionHandler = std::function<void(const std::vector<Placemark>& placemarks,
                                               const std::optional<foundation::Error>& error)>;

  Geocoder();
  ~Geocoder();
  Geocoder(const Geocoder&) = delete;
  Geocoder& operator=(const Geocoder&) = delete;

  void reverseGeocodeLocation(const Location& location, CompletionHandler completionHandler);

  static QString defaultEndpoint(); // https://nominatim.openstreetmap.org/reverse
  static QString userAgent();

private:
  std::unique_ptr<QNetworkAccessManager> network_;
};

} // namespace location
