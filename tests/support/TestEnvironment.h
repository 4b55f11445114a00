#pragma once

#include <QString>

namespace testsupport {

// The temporary home of the running test (of the process outside a test):
// HOME and the XDG folders point inside it, so no test reads or writes the
// real home folder, nor what another test left.
QString temporaryHome();

// Prepares the environment of a test or benchmark process before Qt starts:
// temporary HOME and XDG folders, the offscreen platform, no ORVEL_* settings
// from the caller's environment.
void prepareProcessEnvironment();

// Each test case gets a home of its own, with no ORVEL_* settings, removed
// when it ends; then the process's home is back.
void startTestHome();
void endTestHome();

// The permission bits of the file at `path` (0 when there is none).
unsigned fileMode(const QString& path);

// Puts a plain file where the folder `path` was (its contents removed), so
// that no file can be written inside it, whatever rights the user has.
void replaceFolderWithFile(const QString& path);

// Sets the process's umask while it lives.
class ScopedUmask {
public:
  explicit ScopedUmask(unsigned mask);
  ~ScopedUmask();
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
  unsigned previous_;
};

} // namespace testsupport
