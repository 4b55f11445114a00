#pragma once
// A view that holds one search bar with the shell's placeholder, filling it
// and following its size.

#include "uikit/UISearchBar.h"

#include <memory>

class SearchBarContainerView : public uikit::UIView {
  Q_OBJECT

public:
  explicit SearchBarContainerView(const QRectF& frame);

  const std::shared_ptr<uikit::UISearchBar> searchBar;
};
