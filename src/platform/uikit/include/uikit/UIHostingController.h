#pragma once
// A view controller whose view is the declarative layer's hosting widget,
// mounting a root view. The root environment carries the device idiom (the
// `deviceIdiom` setting, as UIDevice reads it when the controller is made), so
// the root view, its sheets and its popovers read the idiom from their
// environment.

#include "uikit/UIViewController.h"

#include "ui/Element.h"

namespace uikit {

class UIHostingController : public UIViewController {
public:
  explicit UIHostingController(ui::Element rootView);
};

} // namespace uikit
