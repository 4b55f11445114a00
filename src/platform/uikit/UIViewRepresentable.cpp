#include "uikit/UIViewRepresentable.h"

namespace uikit {

UIViewHost::UIViewHost(std::shared_ptr<void> coordinator, std::shared_ptr<UIView> view)
    : coordinator_(std::move(coordinator)), view_(std::move(view)) {
  if (!view_) return;
  view_->moveToParentWidget(this);
  view_->setFrame(rect());
}

UIViewHost::~UIViewHost() {
  if (view_ && view_->parentWidget() == this) view_->setParent(nullptr);
  view_.reset();
}

void UIViewHost::focusInEvent(QFocusEvent*) {
  if (view_) view_->becomeFirstResponder();
}

void UIViewHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (view_) view_->setFrame(rect());
}

} // namespace uikit
