#pragma once
// The collapsible row of the Home tab: a header that opens and closes it
// (blue while open, grey with the description as hover help while closed), a
// help button with the "About <title>" alert while closed, optional extras
// beside the header, the content while open, all on a rounded grouped card.

#include "ui/Views.h"

#include <optional>

struct HomeRow {
  QString symbol;
  QString title;
  ui::Binding<bool> isExpanded;
  ui::Binding<bool> showHelp;
  QString description;
  std::optional<ui::Element> extras;
  ui::Element content;
  bool whiteUnderlay = false;
  ui::EdgeInsets outerPadding;

  ui::Element body() const;
};
