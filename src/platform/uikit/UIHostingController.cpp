#include "uikit/UIHostingController.h"

#include "uikit/UIDevice.h"

#include "ui/HostingWidget.h"

namespace uikit {

namespace {
ui::EnvironmentValues rootEnvironment() {
  ui::EnvironmentValues environment;
  switch (UIDevice::current().userInterfaceIdiom()) {
  case UIUserInterfaceIdiom::phone:
    environment.idiom = ui::Idiom::phone;
    break;
  case UIUserInterfaceIdiom::pad:
    environment.idiom = ui::Idiom::pad;
    break;
  case UIUserInterfaceIdiom::mac:
  case UIUserInterfaceIdiom::unspecified:
    environment.idiom = ui::Idiom::mac;
    break;
  }
  return environment;
}
} // namespace

UIHostingController::UIHostingController(ui::Element rootView)
    : UIViewController(std::make_unique<ui::HostingWidget>(std::move(rootView), rootEnvironment())) {}

} // namespace uikit
