#pragma once
// A second start of the running test binary, in the running test's home and
// environment, as a user's next start of the program: it runs one step that a
// test registered, and ends. What the seed of qHash or an address gives in
// this process, it gives anew there.

#include <QProcess>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

struct SecondProcessRun {
  int exitCode = -1; // -1 when it crashed or did not end within a minute
  QStringList output; // its standard output, by line
  QStringList log;    // its standard error, by line
};

// Started at once; finish() waits for its end.
class SecondProcess {
public:
  explicit SecondProcess(const QString& step, const QStringList& arguments = {});
  // Waits (up to a minute) for the step to write `line` on its standard
  // output; false when it ended or the minute passed first.
  bool waitForLine(const QString& line);
  // Sends it SIGTERM, as the session's end does.
  void terminate() { process_->terminate(); }
  SecondProcessRun finish();

private:
  std::unique_ptr<QProcess> process_;
  QByteArray output_; // read by waitForLine so far
};

inline SecondProcessRun runInSecondProcess(const QString& step, const QStringList& arguments = {}) {
  return SecondProcess(step, arguments).finish();
}

// A step that a second process can run, registered while static objects are
// made: its exit code is the process's.
struct SecondProcessStep {
  SecondProcessStep(const char* name, std::function<int(const QStringList& arguments)> step);
};

// Whether this process was started as a second process.
bool isSecondProcess();
// Runs the step this process was started for (test main).
int runSecondProcessStep();

} // namespace testsupport
