#include "store/LocationManager.h"

#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Settings.h"

#include "TestEnvironment.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// A reverse geocoder on 127.0.0.1 answering every request with one reply.
class GeocoderServer {
public:
  GeocoderServer(int status, QByteArray body) : status_(status), body_(std::move(body)) {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }
  QString endpoint() const { return QStringLiteral("http://127.0.0.1:%1/reverse").arg(server_.serverPort()); }
  int requests() const { return requests_; }

private:
  void answer(QTcpSocket* socket) {
    if (!socket->readAll().contains("\r\n\r\n")) return;
    ++requests_;
    socket->write("HTTP/1.1 " + QByteArray::number(status_) +
                  " Reply\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
    socket->disconnectFromHost();
  }

  QTcpServer server_;
  int status_;
  QByteArray body_;
  int requests_ = 0;
};

// An NMEA log of a receiver standing in Berlin.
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

struct PlaceCase {
  const char* name;
  int status;
  const char* reply;
  std::optional<QString> text;
};

void PrintTo(const PlaceCase& example, std::ostream* out) { *out << example.name; }

class LocationTextTest : public testing::TestWithParam<PlaceCase> {
protected:
  ~LocationTextTest() override { location::LocationManager::injectAuthorizationStatus(std::nullopt); }
  foundation::ManualClock clock;
};

TEST_P(LocationTextTest, JoinsLocalityAndCountry) {
  GeocoderServer server(GetParam().status, GetParam().reply);
  foundation::ScopedSetting geocoder("geocoderEndpoint", server.endpoint());
  foundation::ScopedSetting log("locationNmeaFile", berlinLog());
  LocationManager manager;
  manager.requestLocation();
  ASSERT_TRUE(clock.runUntil([&] { return server.requests() == 1; }));
  // Let the reply arrive and its main-queue step run.
  clock.runUntil([&] { return manager.locationString.get().has_value(); }, 2);
  EXPECT_EQ(manager.locationString.get(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, LocationTextTest,
    testing::Values(PlaceCase{"cityAndCountry", 200,
                              R"({"address": {"city": "Berlin", "country": "Germany"}})", "Berlin, Germany"},
                    PlaceCase{"noLocality", 200, R"({"address": {"state": "Bavaria", "country": "Germany"}})",
                              ", Germany"},
                    PlaceCase{"neither", 200, R"({"address": {"road": "A9"}})", ", "},
                    PlaceCase{"serverError", 500, R"({"error": "busy"})", std::nullopt}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return info.param.name; });

TEST(LocationManagerLifetime, ARefusedFixLeavesTheTextAsItWas) {
  foundation::ManualClock clock;
  foundation::ScopedSetting log("locationNmeaFile", berlinLog());
  location::LocationManager::injectAuthorizationStatus(location::AuthorizationStatus::denied);
  LocationManager manager;
  manager.locationString = QString("Paris, France");
  manager.requestLocation();
  clock.runUntilIdle();
  EXPECT_EQ(manager.locationString.get(), "Paris, France");
  location::LocationManager::injectAuthorizationStatus(std::nullopt);
}

} // namespace
