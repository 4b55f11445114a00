#pragma once
// A search bar: a search text field (a line edit with a clear button) filling
// the bar, which takes the focus for it. The delegate hears of every change
// the user makes to the text, clearing included; text set by the program is
// not reported.

#include "uikit/UITextField.h"

#include <memory>

namespace uikit {

class UISearchBar;

class UISearchBarDelegate {
public:
  virtual ~UISearchBarDelegate() = default;
  // searchBar(_:textDidChange:)
  virtual void textDidChange(UISearchBar& searchBar, const QString& searchText) {
    (void)searchBar;
    (void)searchText;
  }
};

class UISearchBar : public UIView {
  Q_OBJECT

public:
  explicit UISearchBar(const QRectF& frame = {});

  QString text() const { return searchTextField_->text(); }
  void setText(const QString& text) { searchTextField_->setText(text); }
  QString placeholder() const { return searchTextField_->placeholder(); }
  void setPlaceholder(const QString& placeholder) { searchTextField_->setPlaceholder(placeholder); }

  // Not owned: a delegate that goes first clears itself here.
  UISearchBarDelegate* delegate() const { return delegate_; }
  void setDelegate(UISearchBarDelegate* delegate) { delegate_ = delegate; }

  UITextField& searchTextField() const { return *searchTextField_; }

  bool canBecomeFirstResponder() const override { return true; }
  // Its own width, or the field's when it has none; the field's height.
  QSizeF sizeThatFits(QSizeF size) const override;

private:
  std::shared_ptr<UITextField> searchTextField_;
  UISearchBarDelegate* delegate_ = nullptr;
};

} // namespace uikit
