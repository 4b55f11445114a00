#pragma once
// The application's delegate: told when launching has finished.

#include <QVariantMap>

namespace uikit {

class UIApplication;
using LaunchOptions = QVariantMap;

class UIApplicationDelegate {
public:
  virtual ~UIApplicationDelegate() = default;
  // application(_:didFinishLaunchingWithOptions:); the result tells whether launching succeeded.
  virtual bool didFinishLaunchingWithOptions(UIApplication& application,
                                             const LaunchOptions& launchOptions) = 0;
};

} // namespace uikit
