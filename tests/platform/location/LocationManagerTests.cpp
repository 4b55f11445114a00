#include "location/LocationManager.h"

#include "foundation/Clock.h"
#include "foundation/Files.h"
#include "foundation/Settings.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace location;

namespace {

// An NMEA sentence with its checksum: the XOR of the characters between '$' and '*'.
QByteArray sentence(const QByteArray& body) {
  char checksum = 0;
  for (char c : body) checksum ^= c;
  return "$" + body + "*" +
         QByteArray::number(static_cast<uchar>(checksum), 16).rightJustified(2, '0').toUpper() + "\r\n";
}

// A receiver's log standing still in Berlin (52°31.2' N, 13°24.3' E), one fix a second.
QByteArray berlinLog() {
  QByteArray log;
  for (const char* time : {"101500.00", "101501.00", "101502.00"}) {
    log += sentence(QByteArray("GPGGA,") + time + ",5231.2000,N,01324.3000,E,1,08,0.9,34.0,M,0.0,M,,");
    log += sentence(QByteArray("GPRMC,") + time + ",A,5231.2000,N,01324.3000,E,0.0,0.0,191226,,,A");
  }
  return log;
}

struct RecordingDelegate : LocationManagerDelegate {
  void didUpdateLocations(LocationManager&, const std::vector<Location>& update) override {
    locations.insert(locations.end(), update.begin(), update.end());
  }
  void didFailWithError(LocationManager&, const foundation::Error& error) override {
    errors.push_back(error);
  }
  void didChangeAuthorization(LocationManager& manager) override {
    authorizationChanges.push_back(manager.authorizationStatus());
  }
  std::vector<Location> locations;
  std::vector<foundation::Error> errors;
  std::vector<AuthorizationStatus> authorizationChanges;
};

class LocationManagerTest : public testing::Test {
protected:
  void SetUp() override { manager.setDelegate(&delegate); }
  void TearDown() override { LocationManager::injectAuthorizationStatus(std::nullopt); }

  QString writeLog(const QByteArray& contents) {
    const QString path = testsupport::temporaryHome() + "/fixes.nmea";
    EXPECT_TRUE(foundation::writeFileAtomically(path, contents));
    return path;
  }

  foundation::ManualClock clock;
  RecordingDelegate delegate;
  LocationManager manager;
};

TEST_F(LocationManagerTest, DeliversOneFixFromAnNmeaLog) {
  foundation::ScopedSetting log("locationNmeaFile", writeLog(berlinLog()));
  EXPECT_EQ(manager.authorizationStatus(), AuthorizationStatus::notDetermined);
  manager.requestWhenInUseAuthorization();
  manager.requestLocation();

  ASSERT_TRUE(clock.runUntil([&] { return !delegate.locations.empty() || !delegate.errors.empty(); }));
  ASSERT_TRUE(delegate.errors.empty()) << delegate.errors[0].message.toStdString();
  EXPECT_NEAR(delegate.locations[0].coordinate.latitude, 52.52, 1e-6);
  EXPECT_NEAR(delegate.locations[0].coordinate.longitude, 13.405, 1e-6);
  EXPECT_EQ(delegate.authorizationChanges,
            std::vector<AuthorizationStatus>{AuthorizationStatus::authorizedWhenInUse});
  EXPECT_EQ(manager.authorizationStatus(), AuthorizationStatus::authorizedWhenInUse);
}

TEST_F(LocationManagerTest, ADeniedStatusFailsWithoutAFix) {
  foundation::ScopedSetting log("locationNmeaFile", writeLog(berlinLog()));
  LocationManager::injectAuthorizationStatus(AuthorizationStatus::denied);
  manager.requestWhenInUseAuthorization();
  manager.requestLocation();
  clock.runUntilIdle();

  ASSERT_EQ(delegate.errors.size(), 1u);
  EXPECT_EQ(delegate.errors[0].code, static_cast<int>(ErrorCode::denied));
  EXPECT_TRUE(delegate.authorizationChanges.empty());
  EXPECT_TRUE(delegate.locations.empty());
}

TEST_F(LocationManagerTest, AnUnreadableLogRestrictsLocationAndSaysWhy) {
  foundation::ScopedSetting log("locationNmeaFile", testsupport::temporaryHome() + "/missing.nmea");
  manager.requestWhenInUseAuthorization();
  manager.requestLocation();
  clock.runUntilIdle();

  EXPECT_EQ(manager.authorizationStatus(), AuthorizationStatus::restricted);
  ASSERT_EQ(delegate.errors.size(), 1u);
  EXPECT_TRUE(delegate.errors[0].message.startsWith("The NMEA log "))
      << delegate.errors[0].message.toStdString();
  EXPECT_TRUE(delegate.locations.empty());
}

} // namespace
