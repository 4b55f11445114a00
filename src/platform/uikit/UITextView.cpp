#include "uikit/UITextView.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextEdit>

namespace uikit {

UITextView::UITextView(const QRectF& frame) : UIView(frame), textEdit_(new QTextEdit(this)) {
  textEdit_->setAcceptRichText(false);
  textEdit_->setFrameShape(QFrame::NoFrame);
  textEdit_->viewport()->setAutoFillBackground(false);
  setFocusProxy(textEdit_);
  updatePalette();
  updateInteraction();
  layoutSubviews();
}

QString UITextView::text() const { return textEdit_->toPlainText(); }

void UITextView::setText(const QString& text) {
  if (text != textEdit_->toPlainText()) textEdit_->setPlainText(text);
}

void UITextView::setBackgroundColor(const QColor& color) {
  backgroundColor_ = color;
  update();
}

void UITextView::setTextColor(const QColor& color) {
  textColor_ = color;
  updatePalette();
}

void UITextView::setEditable(bool editable) {
  editable_ = editable;
  updateInteraction();
}

void UITextView::setSelectable(bool selectable) {
  selectable_ = selectable;
  updateInteraction();
}

void UITextView::setTextContainerInset(const UIEdgeInsets& inset) {
  inset_ = inset;
  layoutSubviews();
}

void UITextView::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  update();
}

QSizeF UITextView::sizeThatFits(QSizeF size) const {
  const double width = std::max(0.0, size.width() - inset_.left - inset_.right);
  QTextDocument* document = textEdit_->document();
  document->setTextWidth(width);
  return {size.width(), document->size().height() + inset_.top + inset_.bottom};
}

void UITextView::layoutSubviews() {
  textEdit_->setGeometry(QRectF(inset_.left, inset_.top, std::max(0.0, width() - inset_.left - inset_.right),
                                std::max(0.0, height() - inset_.top - inset_.bottom))
                             .toRect());
}

void UITextView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
  painter.fillPath(path, backgroundColor_);
}

void UITextView::updateInteraction() {
  Qt::TextInteractionFlags flags = Qt::NoTextInteraction;
  if (selectable_ || editable_) flags |= Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
  if (editable_) flags |= Qt::TextEditable | Qt::LinksAccessibleByKeyboard;
  textEdit_->setReadOnly(!editable_);
  textEdit_->setTextInteractionFlags(flags);
}

void UITextView::updatePalette() {
  QPalette palette = textEdit_->palette();
  palette.setColor(QPalette::Text, textColor_);
  palette.setColor(QPalette::Base, Qt::transparent);
  textEdit_->setPalette(palette);
}

} // namespace uikit
