#pragma once
// `If` whose branches are built only when they show: building the view of a
// branch that does not show costs as much as building one that does.

#include "ui/Views.h"

template <class Then> ui::Element builtIf(bool condition, Then then) {
  return ui::If(condition, condition ? then() : ui::EmptyView());
}

template <class Then, class Otherwise> ui::Element builtIf(bool condition, Then then, Otherwise otherwise) {
  return condition ? ui::If(true, then()) : ui::If(false, ui::EmptyView(), otherwise());
}
