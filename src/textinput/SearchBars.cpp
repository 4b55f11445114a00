#include "textinput/SearchBars.h"

#include "uikit/UISearchBar.h"

void addSearchBarToNavigationBar(uikit::UIViewController& viewController) {
  auto searchBar = std::make_shared<uikit::UISearchBar>();
  searchBar->setPlaceholder(searchBarPlaceholder);
  searchBar->sizeToFit();
  searchBar->setDelegate(dynamic_cast<uikit::UISearchBarDelegate*>(&viewController));
  viewController.navigationItem().setTitleView(std::move(searchBar));
}
