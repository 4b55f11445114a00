#include "textinput/CatalystSearchBar.h"

#include "textinput/SearchBars.h"

CatalystSearchBar::CatalystSearchBar() : UISearchBar(QRectF()) {
  setPlaceholder(searchBarPlaceholder);
  sizeToFit();
}
