#pragma once
// A reverse geocoder served on 127.0.0.1 and an NMEA log of a receiver in
// Berlin, for the tests of the current location.

#include <QByteArray>
#include <QString>
#include <QTcpServer>

class GeocoderServer {
public:
  GeocoderServer(int status, QByteArray body);
  QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/reverse").arg(server_.serverPort()); }
  int requests() const { return requests_; }

private:
  void answer(class QTcpSocket* socket);

  QTcpServer server_;
  int status_;
  QByteArray body_;
  int requests_ = 0;
};

// The path of a written NMEA log standing still in Berlin.
QString berlinLog();
