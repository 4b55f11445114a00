// Test entry point: a QApplication on the offscreen platform, in a process
// whose HOME and XDG folders are temporary.
#include "TestEnvironment.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
  testsupport::prepareProcessEnvironment();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName("orvel");
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
