#include "SecondProcess.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>
#include <map>

namespace testsupport {
namespace {

constexpr const char* stepVariable = "TESTSUPPORT_SECOND_PROCESS_STEP";

std::map<QString, std::function<int(const QStringList&)>>& steps() {
  static std::map<QString, std::function<int(const QStringList&)>> registered;
  return registered;
}

QStringList lines(const QByteArray& bytes) {
  QStringList split = QString::fromUtf8(bytes).split('\n');
  if (!split.isEmpty() && split.last().isEmpty()) split.removeLast();
  return split;
}

} // namespace

SecondProcess::SecondProcess(const QString& step, const QStringList& arguments)
    : process_(std::make_unique<QProcess>()) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(stepVariable), step);
  process_->setProcessEnvironment(environment);
  process_->start(QCoreApplication::applicationFilePath(), arguments);
}

bool SecondProcess::waitForLine(const QString& line) {
  QDeadlineTimer deadline(60'000);
  while (!lines(output_).contains(line)) {
    if (deadline.hasExpired() || !process_->waitForReadyRead(int(deadline.remainingTime()))) return false;
    output_ += process_->readAllStandardOutput();
  }
  return true;
}

SecondProcessRun SecondProcess::finish() {
  SecondProcessRun run;
  const bool ended = process_->waitForFinished(60'000);
  if (ended && process_->exitStatus() == QProcess::NormalExit) run.exitCode = process_->exitCode();
  if (!ended) process_->kill();
  run.output = lines(output_ + process_->readAllStandardOutput());
  run.log = lines(process_->readAllStandardError());
  return run;
}

SecondProcessStep::SecondProcessStep(const char* name, std::function<int(const QStringList&)> step) {
  steps().emplace(QString::fromUtf8(name), std::move(step));
}

bool isSecondProcess() { return qEnvironmentVariableIsSet(stepVariable); }

int runSecondProcessStep() {
  const QString name = qEnvironmentVariable(stepVariable);
  const auto step = steps().find(name);
  if (step == steps().end()) {
    std::fprintf(stderr, "No second-process step named %s\n", qPrintable(name));
    return 2;
  }
  const int code = step->second(QCoreApplication::arguments().mid(1));
  std::fflush(stdout);
  return code;
}

} // namespace testsupport
