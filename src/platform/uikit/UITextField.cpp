#include "uikit/UITextField.h"

#include <QEvent>
#include <QLineEdit>

namespace uikit {

UITextField::UITextField(const QRectF& frame) : UIView(frame), lineEdit_(new QLineEdit(this)) {
  lineEdit_->setGeometry(rect());
  setFocusProxy(lineEdit_);
  lineEdit_->installEventFilter(this);
}

UITextField::~UITextField() { lineEdit_->removeEventFilter(this); }

QString UITextField::text() const { return lineEdit_->text(); }

void UITextField::setText(const QString& text) { lineEdit_->setText(text); }

QString UITextField::placeholder() const { return lineEdit_->placeholderText(); }

void UITextField::setPlaceholder(const QString& placeholder) { lineEdit_->setPlaceholderText(placeholder); }

bool UITextField::becomeFirstResponder() {
  const bool becameFirstResponder = UIView::becomeFirstResponder();
  updateEditing(); // no focus event arrives while the window is inactive
  return becameFirstResponder;
}

bool UITextField::resignFirstResponder() {
  const bool resigned = UIView::resignFirstResponder();
  updateEditing();
  return resigned;
}

QSizeF UITextField::sizeThatFits(QSizeF) const { return QSizeF(lineEdit_->sizeHint()); }

void UITextField::layoutSubviews() { lineEdit_->setGeometry(rect()); }

bool UITextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    updateEditing();
  return UIView::eventFilter(watched, event);
}

void UITextField::updateEditing() {
  const bool editing = isFirstResponder();
  if (editing == isEditing_) return;
  isEditing_ = editing;
  if (!delegate_) return;
  if (editing)
    delegate_->textFieldDidBeginEditing(*this);
  else
    delegate_->textFieldDidEndEditing(*this);
}

} // namespace uikit
