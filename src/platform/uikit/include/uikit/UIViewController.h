#pragma once
// A view controller holds the widget that is its view. The view layer's
// hosting controller passes its surface widget; any QWidget serves. Its
// navigation item keeps what a navigation bar would show for it.

#include "uikit/UINavigationItem.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace uikit {

class UIViewController {
public:
  // Takes ownership of `view`.
  explicit UIViewController(std::unique_ptr<QWidget> view);
  virtual ~UIViewController();
  UIViewController(const UIViewController&) = delete;
  UIViewController& operator=(const UIViewController&) = delete;

  QWidget* view() const { return view_; }
  UINavigationItem& navigationItem() { return navigationItem_; }
  const UINavigationItem& navigationItem() const { return navigationItem_; }

private:
  // The window that shows the view becomes its parent and deletes it with itself.
  QPointer<QWidget> view_;
  UINavigationItem navigationItem_;
};

} // namespace uikit
