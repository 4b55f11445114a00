#include "textinput/SearchBarContainerView.h"

#include "textinput/SearchBars.h"

SearchBarContainerView::SearchBarContainerView(const QRectF& frame)
    : UIView(frame), searchBar(std::make_shared<uikit::UISearchBar>()) {
  searchBar->setPlaceholder(searchBarPlaceholder);
  searchBar->setAutoresizingMask(uikit::UIViewAutoresizingFlexibleWidth | uikit::UIViewAutoresizingFlexibleHeight);
  searchBar->sizeToFit();
  addSubview(searchBar);
  searchBar->setFrame(bounds());
}
