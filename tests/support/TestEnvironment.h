#pragma once

#include <QString>

namespace testsupport {

// The process's temporary home: HOME and the XDG folders point inside it, so no
// test reads or writes the real home folder. Removed when the process ends.
QString temporaryHome();

// Prepares the environment of a test or benchmark process before Qt starts:
// temporary HOME and XDG folders, the offscreen platform, no ORVEL_* settings
// from the caller's environment.
void prepareProcessEnvironment();

} // namespace testsupport
