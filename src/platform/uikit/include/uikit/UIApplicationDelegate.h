#pragma once
// The application's delegate: told when launching has finished and when
// the process is asked to end.

#include <QVariantMap>

#include <functional>

namespace uikit {

class UIApplication;
using LaunchOptions = QVariantMap;

class UIApplicationDelegate {
public:
  virtual ~UIApplicationDelegate() = default;
  // application(_:didFinishLaunchingWithOptions:); the result tells whether launching succeeded.
  virtual bool didFinishLaunchingWithOptions(UIApplication& application,
                                             const LaunchOptions& launchOptions) = 0;
  // applicationWillTerminate(_:), told when the process is asked to end
  // (SIGTERM); the process ends once `finished` runs.
  virtual void applicationWillTerminate(UIApplication&, std::function<void()> finished) { finished(); }
};

} // namespace uikit
