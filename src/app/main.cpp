#include "app/AppDelegate.h"

#include "controls/Logo.h"
#include "uikit/UIApplication.h"

int main(int argc, char** argv) {
  return uikit::UIApplicationMain(argc, argv, {QStringLiteral(ORVEL_APP_ID), [] { return logoImage(); }},
                                  [] { return std::make_unique<AppDelegate>(); });
}
