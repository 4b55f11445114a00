#pragma once
// A single-line text field: a QLineEdit filling the view, which takes the
// focus for it, so a hidden field can still become the first responder.
// Editing begins when the field becomes the first responder of its window and
// ends when it stops being it, whoever moved the focus; the delegate is told
// each time. A window going inactive and back does not end editing.

#include "uikit/UIView.h"

class QLineEdit;

namespace uikit {

class UITextField;

class UITextFieldDelegate {
public:
  virtual ~UITextFieldDelegate() = default;
  virtual void textFieldDidBeginEditing(UITextField& textField) { (void)textField; }
  virtual void textFieldDidEndEditing(UITextField& textField) { (void)textField; }
};

class UITextField : public UIView {
  Q_OBJECT

public:
  explicit UITextField(const QRectF& frame = {});
  ~UITextField() override;

  QString text() const;
  void setText(const QString& text);
  QString placeholder() const;
  void setPlaceholder(const QString& placeholder);

  // Not owned: a delegate that goes first clears itself here.
  UITextFieldDelegate* delegate() const { return delegate_; }
  void setDelegate(UITextFieldDelegate* delegate) { delegate_ = delegate; }
  bool isEditing() const { return isEditing_; }

  bool canBecomeFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;
  // The line edit's own size hint.
  QSizeF sizeThatFits(QSizeF size) const override;

  // The Qt side, for the views built on a text field and for tests.
  QLineEdit* qLineEdit() const { return lineEdit_; }

protected:
  void layoutSubviews() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void updateEditing();

  QLineEdit* lineEdit_;
  UITextFieldDelegate* delegate_ = nullptr;
  bool isEditing_ = false;
};

} // namespace uikit
