#pragma once
// A spinner above the application's logo: the root view's loading state.

#include "ui/Views.h"

struct LoadingView {
  ui::Element body() const;
};
