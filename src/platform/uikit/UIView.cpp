#include "uikit/UIView.h"

#include <algorithm>

namespace uikit {

UIView::UIView(const QRectF& frame) {
  setGeometry(frame.toRect());
  laidOutSize_ = size();
}

UIView::~UIView() {
  // Subviews others still hold must outlive this widget, which would delete them.
  for (auto& view : subviews_) view->setParent(nullptr);
}

void UIView::setFrame(const QRectF& frame) {
  setGeometry(frame.toRect());
  // A hidden widget gets its resize event only when shown; subviews follow now.
  followSizeChange();
}

void UIView::addSubview(std::shared_ptr<UIView> view) {
  if (!view) return;
  if (UIView* previous = view->superview()) std::erase(previous->subviews_, view);
  view->moveToParentWidget(this);
  view->raise();
  subviews_.push_back(std::move(view));
}

UIView* UIView::superview() const { return dynamic_cast<UIView*>(parentWidget()); }

bool UIView::isHidden() const { return QWidget::isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide); }

QSizeF UIView::sizeThatFits(QSizeF) const { return QSizeF(size()); }

void UIView::sizeToFit() { setFrame(QRectF(frame().topLeft(), sizeThatFits(bounds().size()))); }

bool UIView::becomeFirstResponder() {
  if (!canBecomeFirstResponder() || !window()->isVisible()) return false;
  focusTarget()->setFocus(Qt::OtherFocusReason);
  return isFirstResponder();
}

bool UIView::resignFirstResponder() {
  if (isFirstResponder()) focusTarget()->clearFocus();
  return !isFirstResponder();
}

bool UIView::isFirstResponder() const {
  return window()->isVisible() && window()->focusWidget() == focusTarget();
}

void UIView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  followSizeChange();
}

void UIView::moveToParentWidget(QWidget* parent) {
  const bool hidden = isHidden();
  setParent(parent);
  setVisible(!hidden);
}

void UIView::followSizeChange() {
  const QSize change = size() - laidOutSize_;
  if (change.isNull()) return;
  laidOutSize_ = size();
  for (auto& view : subviews_) {
    QRectF frame = view->frame();
    if (view->autoresizingMask() & UIViewAutoresizingFlexibleWidth)
      frame.setWidth(std::max(0.0, frame.width() + change.width()));
    if (view->autoresizingMask() & UIViewAutoresizingFlexibleHeight)
      frame.setHeight(std::max(0.0, frame.height() + change.height()));
    view->setFrame(frame);
  }
  layoutSubviews();
}

QWidget* UIView::focusTarget() const {
  QWidget* target = const_cast<UIView*>(this);
  while (target->focusProxy()) target = target->focusProxy();
  return target;
}

} // namespace uikit
