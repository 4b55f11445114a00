#pragma once
// Two read-only lists of a whole catalogue, every name with its symbol, one
// section per top name: "Category Icons" (the topic icon catalogue) and
// "Project Icons" (the project catalogue). Names run in code-point order; all
// rows stand at one indentation, each followed by the rows below it.

#include "ui/Views.h"

struct CategoryIconHierarchyView {
  ui::Element body() const;
};

struct IconHierarchyView {
  ui::Element body() const;
};
