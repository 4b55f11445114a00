#pragma once
// A spinner above the application's logo: the root view's loading state.

#include "ui/Views.h"

struct LoadingView {
  ui::Element body() const;
};

// The logo as the screens show it: scaled to fit 40 × 40 with rounded corners.
ui::Element LogoImage();
