// Test entry point: a QApplication on the offscreen platform, in a process
// whose HOME and XDG folders are temporary, and new for each test case.
#include "SecondProcess.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <gmock/gmock.h>

namespace {
QtMessageHandler qtHandler = nullptr;

// What a test host finds wrong with the views it runs (two siblings with one
// id) fails the running test.
void failTestOnTestHostReports(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (context.category && std::strcmp(context.category, "orvel.testhost.failure") == 0) {
    ADD_FAILURE() << message.toStdString();
    return;
  }
  if (qtHandler)
    qtHandler(type, context, message);
  else
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

// A fresh home for every test case, so that a test binary run whole gives
// each case the start it gets alone.
class HomePerTest : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { testsupport::startTestHome(); }
  void OnTestEnd(const testing::TestInfo&) override { testsupport::endTestHome(); }
};
} // namespace

int main(int argc, char** argv) {
  testsupport::prepareProcessEnvironment();
  qtHandler = qInstallMessageHandler(failTestOnTestHostReports);
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName("orvel");
  if (testsupport::isSecondProcess()) return testsupport::runSecondProcessStep();
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest);
  return RUN_ALL_TESTS();
}
