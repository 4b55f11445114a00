#include "LocationFixtures.h"

#include "foundation/Files.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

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
