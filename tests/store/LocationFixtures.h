#pragma once
// A reverse geocoder served on 127.0.0.1 and an NMEA log of a receiver in
// Berlin, for the tests of the current location.

#include "LocalHttpServer.h"

#include <QString>

// Gives one canned answer to every request.
struct GeocoderServer : testsupport::LocalHttpServer {
  GeocoderServer(int status, QByteArray body) {
    serveEveryOtherPath({status, std::move(body), "application/json"});
  }
  QString endpoint() const { return url("/reverse").toString(); }
};

// The path of a written NMEA log standing still in Berlin.
QString berlinLog();
