#include "uikit/UISearchBar.h"

#include <QLineEdit>

namespace uikit {

UISearchBar::UISearchBar(const QRectF& frame)
    : UIView(frame), searchTextField_(std::make_shared<UITextField>(bounds())) {
  searchTextField_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
  searchTextField_->qLineEdit()->setClearButtonEnabled(true);
  QObject::connect(searchTextField_->qLineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (delegate_) delegate_->textDidChange(*this, text);
  });
  addSubview(searchTextField_);
  setFocusProxy(searchTextField_.get());
}

QSizeF UISearchBar::sizeThatFits(QSizeF size) const {
  const QSizeF field = searchTextField_->sizeThatFits(size);
  return {size.width() > 0 ? size.width() : field.width(), field.height()};
}

} // namespace uikit
