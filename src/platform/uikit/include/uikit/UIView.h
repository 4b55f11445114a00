#pragma once
// A view is a QWidget: its frame is the widget's geometry in its superview, in
// whole pixels; its subviews are child widgets. Views are shared like the
// objects they stand for: a superview holds its subviews, and whoever else
// keeps a view keeps a std::shared_ptr to it. A superview gives its subviews
// up before Qt would delete them with it, so a view lives as long as someone
// holds it.
//
// A subview whose autoresizing mask has flexibleWidth (flexibleHeight) grows
// and shrinks by as much as its superview's width (height) changes, keeping
// its margins.
//
// First responder: the view, or the widget it passes the focus on to, holds
// the keyboard focus of its shown window (QWidget::focusWidget of the window,
// which keeps it while another window is active). A hidden view keeps its own
// hidden flag; views that pass the focus to an inner widget can still become
// the first responder while hidden.

#include "uikit/UIResponder.h"

#include <QRectF>
#include <QWidget>

#include <memory>
#include <vector>

namespace uikit {

enum UIViewAutoresizing : unsigned {
  UIViewAutoresizingNone = 0,
  UIViewAutoresizingFlexibleWidth = 1 << 1,
  UIViewAutoresizingFlexibleHeight = 1 << 4,
};

class UIView : public QWidget, public UIResponder {
  Q_OBJECT

public:
  explicit UIView(const QRectF& frame = {});
  ~UIView() override;

  QRectF frame() const { return QRectF(geometry()); }
  void setFrame(const QRectF& frame);
  // The view's own coordinates: origin zero, the frame's size.
  QRectF bounds() const { return QRectF(QPointF(0, 0), QSizeF(size())); }

  // Moves `view` here from any superview it had, on top of the others.
  void addSubview(std::shared_ptr<UIView> view);
  const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
  UIView* superview() const;

  // The view's own hidden flag. Qt's isVisible also needs the superview and
  // the window shown.
  bool isHidden() const;

  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = mask; }

  // The size the view would like within `size`; a plain view keeps its own.
  virtual QSizeF sizeThatFits(QSizeF size) const;
  // Takes the size that fits its current size, keeping its origin.
  void sizeToFit();

  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  bool isFirstResponder() const override;

protected:
  // Places the view's own inner widgets after its size changed.
  virtual void layoutSubviews() {}
  void resizeEvent(QResizeEvent* event) override;

private:
  friend class UIViewHost;
  // Makes `parent` the widget's parent, shown unless it was hidden explicitly.
  void moveToParentWidget(QWidget* parent);
  // Resizes the autoresizing subviews by the change since the last call.
  void followSizeChange();
  QWidget* focusTarget() const;

  std::vector<std::shared_ptr<UIView>> subviews_;
  unsigned autoresizingMask_ = UIViewAutoresizingNone;
  QSize laidOutSize_;
};

} // namespace uikit
