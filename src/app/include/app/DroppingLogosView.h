#pragma once
// The loading screen's backdrop: an empty text on light blue over white.

#include "ui/Views.h"

struct DroppingLogosView {
  ui::Element body() const;
};
