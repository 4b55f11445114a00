#pragma once
// A search bar with the shell's placeholder, sized to fit from the start.

#include "uikit/UISearchBar.h"

class CatalystSearchBar : public uikit::UISearchBar {
  Q_OBJECT

public:
  CatalystSearchBar();
};
