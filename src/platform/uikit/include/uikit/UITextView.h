#pragma once
// A multi-line text view: a QTextEdit filling the view, which takes the focus
// for it. Shown as plain text. Not editable, it still lets the user select
// and copy when selectable; without user interaction it takes no input.

#include "uikit/UIView.h"

#include <QColor>

class QTextEdit;

namespace uikit {

// Insets from the view's edges to its text.
struct UIEdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const UIEdgeInsets&) const = default;
};

class UITextView : public UIView {
  Q_OBJECT

public:
  explicit UITextView(const QRectF& frame = {});

  QString text() const;
  void setText(const QString& text);
  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& color);
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);
  bool isSelectable() const { return selectable_; }
  void setSelectable(bool selectable);
  bool isUserInteractionEnabled() const { return isEnabled(); }
  void setUserInteractionEnabled(bool enabled) { setEnabled(enabled); }
  UIEdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(const UIEdgeInsets& inset);
  // The corner radius of the view's layer: its background is rounded by it.
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius);

  bool canBecomeFirstResponder() const override { return true; }
  QSizeF sizeThatFits(QSizeF size) const override;

  // The Qt side, for tests.
  QTextEdit* qTextEdit() const { return textEdit_; }

protected:
  void layoutSubviews() override;
  void paintEvent(QPaintEvent* event) override;

private:
  void updateInteraction();
  void updatePalette();

  QTextEdit* textEdit_;
  QColor backgroundColor_ = Qt::white;
  QColor textColor_ = Qt::black;
  bool editable_ = true;
  bool selectable_ = true;
  UIEdgeInsets inset_{8, 0, 8, 0};
  double cornerRadius_ = 0;
};

} // namespace uikit
