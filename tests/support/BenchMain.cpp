// Benchmark entry point: same process set-up as the tests.
#include "TestEnvironment.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  testsupport::prepareProcessEnvironment();
  QApplication app(argc, argv);
  QCoreApplication::setApplicationName("orvel");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
