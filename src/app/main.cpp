#include "app/AppDelegate.h"

#include "uikit/UIApplication.h"

int main(int argc, char** argv) {
  return uikit::UIApplicationMain(argc, argv, [] { return std::make_unique<AppDelegate>(); });
}
