#pragma once
// Shows an existing search bar in a declarative screen: the bar itself, the
// same object at every mount, never changed by the screen.

#include "uikit/UISearchBar.h"
#include "uikit/UIViewRepresentable.h"

#include "ui/Views.h"

#include <memory>

struct UIKitSearchBarWrapper {
  std::shared_ptr<uikit::UISearchBar> searchBar = {};

  using UIViewType = uikit::UISearchBar;
  using Context = uikit::UIViewRepresentableContext<uikit::EmptyCoordinator>;

  std::shared_ptr<uikit::UISearchBar> makeUIView(Context&) const { return searchBar; }
  void updateUIView(uikit::UISearchBar&, Context&) const {}

  ui::Element body() const { return uikit::representedView(*this); }
};
