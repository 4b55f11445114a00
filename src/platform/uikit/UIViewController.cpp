#include "uikit/UIViewController.h"

namespace uikit {

UIViewController::UIViewController(std::unique_ptr<QWidget> view) : view_(view.release()) {}

UIViewController::~UIViewController() {
  if (view_ && !view_->parent()) delete view_.data();
}

} // namespace uikit
