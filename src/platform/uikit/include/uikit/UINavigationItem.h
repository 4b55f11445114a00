#pragma once
// What a view controller shows in a navigation bar. The program's windows
// have no navigation bar (the title-bar toolbar belongs to the window scene),
// so the item only keeps its title view for a container that shows one.

#include "uikit/UIView.h"

#include <memory>

namespace uikit {

class UINavigationItem {
public:
  const std::shared_ptr<UIView>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<UIView> view) { titleView_ = std::move(view); }

private:
  std::shared_ptr<UIView> titleView_;
};

} // namespace uikit
