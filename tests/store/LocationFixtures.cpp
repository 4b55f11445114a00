#include "LocationFixtures.h"

#include "foundation/Files.h"

#include "TestEnvironment.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

GeocoderServer::GeocoderServer(int status, QByteArray body) : status_(status), body_(std::move(body)) {
  server_.listen(QHostAddress::LocalHost);
  QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

void GeocoderServer::answer(QTcpSocket* socket) {
  if (!socket->readAll().contains("\r\n\r\n")) return;
  ++requests_;
  socket->write("HTTP/1.1 " + QByteArray::number(status_) +
                " Reply\r\nContent-Type: application/json\r\nContent-Length: " +
                QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
  socket->disconnectFromHost();
}

QString berlinLog() {
  auto sentence = [](const QByteArray& body) {
    char checksum = 0;
    for (char c : body) checksum ^= c;
    return "$" + body + "*" + QByteArray::number(uchar(checksum), 16).rightJustified(2, '0').toUpper() +
           "\r\n";
  };
  QByteArray log;
  for (const char* time : {"101500.00", "101501.00"}) {
    log += sentence(QByteArray("GPGGA,") + time + ",5231.2000,N,01324.3000,E,1,08,0.9,34.0,M,0.0,M,,");
    log += sentence(QByteArray("GPRMC,") + time + ",A,5231.2000,N,01324.3000,E,0.0,0.0,191226,,,A");
  }
  const QString path = testsupport::temporaryHome() + "/berlin.nmea";
  EXPECT_TRUE(foundation::writeFileAtomically(path, log));
  return path;
}
